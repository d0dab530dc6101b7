// Popup menus: TPopupMenu with its tree of TMenuItem. A control that carries a popup menu with
// AutoPopup opens it at the mouse on a right press and records itself as PopupComponent. The
// chosen item's OnClick runs once the menu has closed, from the message loop.
#pragma once

#include <memory>

#include <string>
#include <vector>

#include <kiv/ui/controls.h>
#include <kiv/ui/export.h>
#include <kiv/winapi/winmenu.h>

namespace kiv {

class TPopupMenu;

// A menu item added where it cannot go (twice, into its own items, or past 65,534 items).
class KIV_UI_API EMenuError : public Exception {
  using Exception::Exception;
};

// An item of a menu, and the items below it.
class KIV_UI_API TMenuItem : public TComponent {
  KIV_CLASS(TMenuItem, TComponent)

  // An enabled, visible item without a caption.
  explicit TMenuItem(TComponent *AOwner);
  ~TMenuItem() override;

  //@{
  // '&' marks the mnemonic; "-" makes a separator.
  const std::string &Caption() const { return FCaption; }
  void SetCaption(std::string_view Value) { FCaption = Value; }
  //@}
  //@{
  // Whether the item can be chosen (it shows greyed when not).
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  //@}
  //@{
  // Whether the item shows in the menu.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  //@}
  //@{
  // Whether the item shows a check mark.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  //@}

  //@{
  // The items below this one, in order.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem *Items(int Index) const; // "List index out of bounds" outside the list
  //@}
  // The index of Item among the items below this one; -1 for none.
  int IndexOf(const TMenuItem *Item) const;
  //@{
  // Puts Item below this one: at the end, or before Index.
  void Add(TMenuItem *Item);
  void Insert(int Index, TMenuItem *Item);
  //@}
  // Takes Item from below this one, without destroying it.
  void Remove(TMenuItem *Item);
  // The item this one is below; nil for a menu's top item and an item of none.
  TMenuItem *Parent() const { return FParent; }
  // The id the platform's menu reports when this item is chosen.
  UINT Command() const { return FCommand; }
  // The item whose Command is Command; nil for none.
  static TMenuItem *FindCommand(UINT Command);

  // Fires OnClick.
  virtual void Click();
  // Fired when the item is chosen.
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent *GetParentComponent() const override;
  void SetParentComponent(TComponent *Value) override;

private:
  friend class TPopupMenu;
  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  UINT FCommand = 0;
  TMenuItem *FParent = nullptr;
  TPopupMenu *FMenu = nullptr; // set on a menu's own top item
  std::vector<TMenuItem *> FItems;
};

// A menu that opens at a point: at a right press over a control whose PopupMenu it is, or at
// Popup.
class KIV_UI_API TPopupMenu : public TComponent, public TPopupMenuIntf {
  KIV_CLASS(TPopupMenu, TComponent)

  // An empty menu that opens by itself at a right press.
  explicit TPopupMenu(TComponent *AOwner);
  ~TPopupMenu() override;

  // The top item; the menu shows its children.
  TMenuItem *Items() const { return FItems.get(); }
  //@{
  // Whether the menu opens by itself at a right press over its controls (true at first).
  bool AutoPopup() const override { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  //@}
  // The control whose right press opened the menu last (nil once it is gone).
  TComponent *PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent *Value) override;
  // Shows the menu at a screen point and returns once it has closed.
  void Popup(int X, int Y) override;

  TNotifyEvent OnPopup; // just before the menu shows

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // Shows the platform's menu; the chosen item's command, 0 for none.
  virtual UINT TrackMenu(HMENU Menu, int X, int Y);

private:
  std::unique_ptr<TMenuItem> FItems;
  bool FAutoPopup = true;
  TComponent *FPopupComponent = nullptr;
};

} // namespace kiv
