// The help tables of a form description, found where they are stored, so that a tool can change
// the texts of one table and write the description back with every other byte as it was: for a
// text description only the lines of that table's HelpText.HelpData value change, for a binary
// one only that value's bytes.
//
// A table is any object's HelpText.Strings and HelpText.HelpData, whatever its class, so that a
// program's own descendant of the component counts too. It is named by its owners' names and its
// own, joined with '/': the form, any frame (inline object) on the way, the component.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <kiv/help/helptable.h>

namespace kiv {

struct THelpTableSite {
  std::string Path;                    // Form1/KivHelp1
  std::unique_ptr<TKivHelpText> Table; // the names and entries as stored, to be changed in place
  bool Changed = false;                // set by whoever changed Table, to have it written
  // In the description's binary form: the HelpData property's first byte, and its value's
  // bytes after the type (the count and the data).
  size_t PropertyAt = 0;
  size_t ValueAt = 0;
  size_t ValueEnd = 0;
};

class TDescriptionHelp {
public:
  // Reads the tables of a description (text or binary); EReadError says what is wrong and
  // where, a table that does not read naming that table.
  explicit TDescriptionHelp(std::string Description);
  TDescriptionHelp(const TDescriptionHelp &) = delete;
  TDescriptionHelp &operator=(const TDescriptionHelp &) = delete;

  bool Binary() const { return FBinary; }
  std::vector<THelpTableSite> &Tables() { return FSites; }
  const std::vector<THelpTableSite> &Tables() const { return FSites; }

  // The description with each table marked Changed written from its Table; the same bytes as
  // read when none is, or when what they store is what was there.
  std::string Write() const;

private:
  void Scan();
  std::string WriteBinary() const;
  std::string WriteText(const std::string &NewBinary) const;

  std::string FOriginal;
  std::string FBin; // the binary form: the original itself, or made of the text
  bool FBinary = false;
  std::vector<std::pair<size_t, int>> FMarks; // of a text description: offset in FBin, line
  std::vector<THelpTableSite> FSites;
};

// The bytes that a table's HelpData value stores.
std::string HelpDataBytes(TKivHelpText &Table);

} // namespace kiv
