// The help table of a form: control names, each with at most one help entry, and the
// "HelpData" block that stores the entries in the form's description.
#pragma once

#include <cstdint>
#include <string>

#include <kiv/core/codepage.h>
#include <kiv/core/stringlist.h>
#include <kiv/help/export.h>

namespace kiv {

class TStream;

// One help entry: read from a stored slot, copied from another entry, or made in code.
class KIV_HELP_API TKivHelpData : public TObject {
  KIV_CLASS(TKivHelpData, TObject)

  // An entry of a program's own: a copy of Text (nullptr for none) and the context id, stored
  // as the shipped tables store theirs.
  static TKivHelpData *Create(const char *Text, int32_t ContextId = 0);
  // Reads the part of a slot after its Present byte.
  static TKivHelpData *CreateFromStream(TStream *Stream);
  // An independent copy: Text, ReservedByte, ContextId and the in-memory marks; ReservedWord
  // is 0.
  static TKivHelpData *CreateCopy(const TKivHelpData *Source);
  ~TKivHelpData() override;

  // Writes the slot after its Present byte, as CreateFromStream reads it; a text longer than
  // 65,535 bytes fails with EWriteError.
  void SaveToStream(TStream *Stream) const;
  // Text becomes a copy of NewText (nullptr: none); NewText may lie within the old text.
  void SetText(const char *NewText);
  // The entry goes with its block (see Make); plain delete does it.
  static void operator delete(void *Block) noexcept;

  // Stored before the text's length and kept as read; the component makes no use of it.
  uint16_t ReservedWord = 0;
  // The entry's own, none (nullptr) differing from an empty text. Read it freely; change it
  // only through SetText, never by freeing it or pointing it elsewhere: the text the entry was
  // made with lies in the entry's own heap block.
  char *Text = nullptr;
  // Stored after the text and kept as read; the component makes no use of it.
  uint8_t ReservedByte = 0;
  // The help topic that the popup's "more" line opens; 0 for none.
  int32_t ContextId = 0;
  // In memory only: Text is UTF-8, from a source that is not a stored table (a Qt program's
  // texts), which the Western code page could not hold.
  bool Utf8 = false;
  // In memory only: Text is rich text in the platform's markup (DrawRichText), from a source
  // that says so (a Qt program's); a stored table's texts are plain.
  bool RichText = false;

private:
  friend class TKivHelpText;
  // An entry and the room for its text are one heap block: reading a table takes one
  // allocation per entry.
  struct TRoom {
    size_t Bytes;
  };
  static void *operator new(size_t Size, TRoom Room);
  static void operator delete(void *Block, TRoom) noexcept;
  static TKivHelpData *Make(size_t Room);
  template <class TSource> static TKivHelpData *ReadFrom(TSource &In);
  char *Room() { return reinterpret_cast<char *>(this + 1); }
  TKivHelpData() = default;
  size_t FRoom = 0; // bytes of Room()
};

// The Western code page (cp1252), which a help table's texts are in unless it says otherwise.
KIV_HELP_API const TCodePage &WesternCodePage();
// A stored help text as the platform calls take text (UTF-8). The texts stay the bytes they were
// stored as, in the help table's code page. A byte that the code page has no character for (or
// a multi-byte character cut off) shows as U+FFFD, one for each such byte: a text always shows.
KIV_HELP_API std::string HelpTextToUtf8(const char *Text,
                                        const TCodePage &CodePage = WesternCodePage());
// The entry's text as the platform calls take it; empty for none. CodePage is its table's.
KIV_HELP_API std::string HelpEntryText(const TKivHelpData *Entry,
                                       const TCodePage &CodePage = WesternCodePage());

// Told before any entry goes away, so that whoever shows it can let go first.
using THelpEntryGoing = void (*)(TKivHelpData *Entry);
// Sets the one hook that hears of entries going away (nullptr: none).
KIV_HELP_API void SetHelpEntryGoing(THelpEntryGoing Hook);

// The table owns its entries: dropping a name (Clear, Delete, a new list of names) destroys its
// entry, and assigning from another list copies the entries instead of sharing them. The one
// exception is an entry that is the table's already: when the source refers to it (a plain list
// that took the table's references), it stays the table's instead of being copied and destroyed,
// so that the source's reference stays good for as long as the table keeps it.
class KIV_HELP_API TKivHelpText : public TStringList {
  KIV_CLASS(TKivHelpText, TStringList)

  TKivHelpText() = default;
  ~TKivHelpText() override;

  // Adds the "HelpData" block to the names that a string list stores.
  void DefineProperties(TFiler *Filer) override;
  // Reads the "HelpData" block: the count of slots, then for each name its Present byte and entry.
  void ReadHelpData(TStream *Stream);
  // Writes the "HelpData" block; more than 32,767 names fail with EWriteError.
  void WriteHelpData(TStream *Stream);

  // The source's names and independent copies of its entries, but the table's own entries where
  // the source refers to them; old entries that the source does not refer to are destroyed.
  // Every object of the source must be a TKivHelpData or nil, else "Invalid class typecast" and
  // the table stays as it was.
  void AssignHelp(TStrings *Source);
  // AssignHelp for a list of strings; anything else as a string list assigns it.
  void Assign(TPersistent *Source) override;
  // Drops every name and destroys its entry.
  void Clear() override;
  // Drops one name and destroys its entry.
  void Delete(int Index) override;

  //@{
  // The code page that its texts are in: the Western one unless set (the help component's
  // CodePage sets it). It is not stored with the table, and assigning or copying entries keeps
  // the table's own.
  const TCodePage &CodePage() const { return FCodePage; }
  void SetCodePage(const TCodePage &Value) { FCodePage = Value; }
  //@}

private:
  TCodePage FCodePage;
  TKivHelpData *Entry(int Index) const;
  template <class TSource> void ReadSlots(TSource &In);
};

} // namespace kiv
