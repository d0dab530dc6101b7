// The standard text controls: single-line edits, memos and list boxes. Their text lives in the
// control as well as in the window, so that it survives the window being made again.
#pragma once

#include <memory>

#include <string>
#include <vector>

#include <kiv/core/stringlist.h>
#include <kiv/ui/controls.h>
#include <kiv/ui/export.h>

namespace kiv {

//@{
// How text lines up: left, right or centred; and the type of an Alignment property.
enum class KIV_UI_API TAlignment { taLeftJustify, taRightJustify, taCenter };
extern KIV_UI_API const TTypeInfo TypeInfoAlignment;
//@}
//@{
// Which scroll bars a memo has; and the type of its ScrollBars property.
enum class KIV_UI_API TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
extern KIV_UI_API const TTypeInfo TypeInfoScrollStyle;
//@}
//@{
// How a list box draws its items: as text, or by its owner at a fixed height; and the type of
// its Style property.
enum class KIV_UI_API TListBoxStyle { lbStandard, lbOwnerDrawFixed };
extern KIV_UI_API const TTypeInfo TypeInfoListBoxStyle;
//@}
//@{
// The state of an owner-drawn item: selected, disabled, with the focus.
enum class KIV_UI_API TOwnerDrawStateItem { odSelected, odDisabled, odFocused };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
//@}
// An owner-drawn item to draw: the control, the item's index, its rectangle in the control's
// client area and its state.
using TDrawItemEvent = TEvent<TWinControl *, int, TRect, TOwnerDrawState>;

// An edit window ("EDIT"). Text follows what the user types (EN_CHANGE).
class KIV_UI_API TCustomEdit : public TWinControl {
  KIV_CLASS(TCustomEdit, TWinControl)

  // An empty edit, 121 by 21 pixels, that Tab stops at.
  explicit TCustomEdit(TComponent *AOwner);

  //@{
  // The text (the control's caption).
  const std::string &Text() const { return FText; }
  void SetText(std::string_view Value) { SetCaption(Value); }
  //@}
  //@{
  // Whether the user can change the text.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  //@}
  void Dispatch(TMessage &Message) override;

  // Fired after the text changed.
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams &Params) override;
  // Fires OnChange.
  virtual void Change() { OnChange(this); }
  // Text took the window's, which the user changed.
  virtual void WindowTextChanged() {}

private:
  bool SyncText();
  bool FReadOnly = false;
};

// A single-line edit.
class KIV_UI_API TEdit : public TCustomEdit {
  KIV_CLASS(TEdit, TCustomEdit)
  // An empty edit that scrolls its text sideways.
  explicit TEdit(TComponent *AOwner);

protected:
  void CreateParams(TCreateParams &Params) override;
};

class TMemo;

// A memo's lines, kept as they were given: an empty last line, or a line break inside a line,
// stays as it is, and they are written back so. The memo's text is the lines joined with CR LF;
// once the text is set otherwise (by the program, or by the user in the window), the lines are
// that text split at its line breaks (a break at the very end makes no empty last line).
// Changes go to the memo at once, or at EndUpdate.
class KIV_UI_API TMemoStrings : public TStrings {
  KIV_CLASS(TMemoStrings, TStrings)

  // The lines of AMemo.
  explicit TMemoStrings(TMemo *AMemo) : FMemo(AMemo) {}

  int Count() const override;
  std::string Strings(int Index) const override;
  void SetStrings(int Index, std::string_view S) override;
  void Insert(int Index, std::string_view S) override;
  void Delete(int Index) override;
  void Clear() override;

protected:
  void SetUpdateState(bool Updating) override;

private:
  friend class TMemo;
  const std::vector<std::string> &Lines() const;
  void Commit();
  void TextChanged(); // the memo's text was set other than through the lines
  TMemo *FMemo;
  mutable std::vector<std::string> FLines;
  mutable bool FSplit = true; // FLines are to be split from the memo's text again
  bool FUpdating = false;
  bool FCommitting = false;
};

// A multi-line edit: Enter makes a new line; with WordWrap lines wrap at the window's width.
class KIV_UI_API TMemo : public TCustomEdit {
  KIV_CLASS(TMemo, TCustomEdit)

  // An empty memo, 185 by 89 pixels, that wraps its lines.
  explicit TMemo(TComponent *AOwner);
  ~TMemo() override;

  //@{
  // The lines; SetLines copies Value's.
  TStrings *Lines() const { return FLines.get(); }
  void SetLines(TStrings *Value) { FLines->Assign(Value); }
  //@}
  //@{
  // How the lines line up.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  //@}
  //@{
  // Whether lines wrap at the window's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  //@}
  //@{
  // Which scroll bars the memo has.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  //@}
  //@{
  // Whether Enter makes a new line (else it goes to the form, to its default button).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  //@}

protected:
  void CreateParams(TCreateParams &Params) override;
  void TextChanged() override;
  void WindowTextChanged() override;

private:
  std::unique_ptr<TMemoStrings> FLines;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FWordWrap = true;
  bool FWantReturns = true;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
};

class TListBox;

// A list box's items, kept here and mirrored in the window. With Sorted, Add puts an item in
// its place (letter case ignored), as the window does.
class KIV_UI_API TListBoxStrings : public TStrings {
  KIV_CLASS(TListBoxStrings, TStrings)

  // The items of AListBox.
  explicit TListBoxStrings(TListBox *AListBox) : FListBox(AListBox) {}

  int Count() const override { return static_cast<int>(FItems.size()); }
  std::string Strings(int Index) const override;
  TObject *Objects(int Index) const override;
  void SetObjects(int Index, TObject *AObject) override;
  int AddObject(std::string_view S, TObject *AObject) override;
  void Insert(int Index, std::string_view S) override;
  void Delete(int Index) override;
  void Clear() override;
  // Puts the items in order, letter case ignored.
  void Sort();

private:
  friend class TListBox;
  struct TItem {
    std::string Str;
    TObject *Obj = nullptr;
  };
  void CheckIndex(int Index) const;
  TListBox *FListBox;
  std::vector<TItem> FItems;
};

// With lbOwnerDrawFixed every item is ItemHeight pixels high and drawn on Canvas by OnDrawItem,
// or, without a handler, as its text on the list's colour (the selection's when selected).
class KIV_UI_API TListBox : public TWinControl {
  KIV_CLASS(TListBox, TWinControl)

  // An empty list box that Tab stops at.
  explicit TListBox(TComponent *AOwner);
  ~TListBox() override;

  // Where an owner-drawn item is drawn, while it is drawn; it starts with the list's font and
  // colour.
  TCanvas *Canvas() const;
  // Draws an owner-drawn item.
  TDrawItemEvent OnDrawItem;

  //@{
  // The items; SetItems copies Value's.
  TStrings *Items() const { return FItems.get(); }
  void SetItems(TStrings *Value) { FItems->Assign(Value); }
  //@}
  //@{
  // Whether the items are kept in order, letter case ignored.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  //@}
  //@{
  // How the items are drawn.
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  //@}
  //@{
  // An owner-drawn item's height in pixels.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  //@}
  // The selected item, -1 for none.
  //@{
  // The selected item, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  //@}

  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
  void InitializeWindow() override;
  void DestroyWnd() override;
  // Draws an owner-drawn item: OnDrawItem, or its text on the list's colour.
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);

private:
  friend class TListBoxStrings;
  void CNDrawItem(TMessage &Message);
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TListBoxStrings> FItems;
  bool FSorted = false;
  TListBoxStyle FStyle = TListBoxStyle::lbStandard;
  int FItemHeight = 16;
  int FItemIndex = -1; // kept while there is no window
};

} // namespace kiv
