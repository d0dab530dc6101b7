// Lists of strings, each with one object reference.
#pragma once

#include <string>
#include <vector>

#include <kiv/core/export.h>
#include <kiv/core/persistent.h>

namespace kiv {

class TReader;
class TWriter;

// A list of strings, each with an object reference: what a list of strings does, over the few
// calls that a kind of list implements.
class KIV_CORE_API TStrings : public TPersistent {
  KIV_CLASS(TStrings, TPersistent)

  // The number of strings.
  virtual int Count() const = 0;
  //@{
  // The string at Index; "List index out of bounds" outside the list.
  virtual std::string Strings(int Index) const = 0;
  virtual void SetStrings(int Index, std::string_view S);
  //@}
  //@{
  // The object reference at Index (nullptr for none); "List index out of bounds" outside the
  // list.
  virtual TObject *Objects(int Index) const;
  virtual void SetObjects(int Index, TObject *AObject);
  //@}
  //@{
  // Appends S, with an object reference; its index.
  virtual int Add(std::string_view S);
  virtual int AddObject(std::string_view S, TObject *AObject);
  //@}
  // Inserts S before Index (Count() appends).
  virtual void Insert(int Index, std::string_view S) = 0;
  // Removes the string at Index; its object is not destroyed.
  virtual void Delete(int Index) = 0;
  // Empties the list; the objects it referred to are not destroyed.
  virtual void Clear() = 0;
  // The index of the first string equal to S without regard to letter case; -1 for none.
  int IndexOf(std::string_view S) const;

  //@{
  // Lines joined with CR LF, and split back at CR LF, CR or LF.
  std::string Text() const;
  void SetText(std::string_view Value);
  //@}

  //@{
  // Changes between BeginUpdate and its EndUpdate count as one (pairs nest); UpdateCount is the
  // depth.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  //@}

  // From another string list: names and object references; anything else fails with the
  // assignment error before the list changes.
  void Assign(TPersistent *Source) override;
  // "Strings", written only when the list holds at least one name.
  void DefineProperties(TFiler *Filer) override;

protected:
  // Told when the first BeginUpdate begins an update (true) and its EndUpdate ends it (false).
  virtual void SetUpdateState(bool Updating);
  // Fails with "List index out of bounds".
  [[noreturn]] static void IndexError();

private:
  void ReadData(TReader &Reader);
  void WriteData(TWriter &Writer);
  int FUpdateCount = 0;
};

// A list of strings held in memory, in the order added.
class KIV_CORE_API TStringList : public TStrings {
  KIV_CLASS(TStringList, TStrings)

  // An empty list.
  TStringList() = default;

  int Count() const override { return static_cast<int>(FItems.size()); }
  std::string Strings(int Index) const override;
  void SetStrings(int Index, std::string_view S) override;
  TObject *Objects(int Index) const override;
  void SetObjects(int Index, TObject *AObject) override;
  int AddObject(std::string_view S, TObject *AObject) override;
  void Insert(int Index, std::string_view S) override;
  void Delete(int Index) override;
  void Clear() override;

  // Fired after each change, except between BeginUpdate and EndUpdate (once at the end).
  TNotifyEvent OnChange;

protected:
  void SetUpdateState(bool Updating) override;
  // Fires OnChange, or notes the change until the update ends.
  void Changed();

private:
  struct TItem {
    std::string Str;
    TObject *Obj = nullptr;
  };
  const TItem &Item(int Index) const;
  std::vector<TItem> FItems;
  bool FChangedWhileUpdating = false;
};

} // namespace kiv
