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

class KIV_UI_API EMenuError : public Exception {
  using Exception::Exception;
};

class KIV_UI_API TMenuItem : public TComponent {
  KIV_CLASS(TMenuItem, TComponent)

  explicit TMenuItem(TComponent *AOwner);
  ~TMenuItem() override;

  // '&' marks the mnemonic; "-" makes a separator.
  const std::string &Caption() const { return FCaption; }
  void SetCaption(std::string_view Value) { FCaption = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }

  // The items below this one, in order.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem *Items(int Index) const; // "List index out of bounds" outside the list
  int IndexOf(const TMenuItem *Item) const;
  void Add(TMenuItem *Item);
  void Insert(int Index, TMenuItem *Item);
  void Remove(TMenuItem *Item);
  TMenuItem *Parent() const { return FParent; }
  // The id the platform's menu reports when this item is chosen.
  UINT Command() const { return FCommand; }
  static TMenuItem *FindCommand(UINT Command);

  virtual void Click();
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

class KIV_UI_API TPopupMenu : public TComponent, public TPopupMenuIntf {
  KIV_CLASS(TPopupMenu, TComponent)

  explicit TPopupMenu(TComponent *AOwner);
  ~TPopupMenu() override;

  // The top item; the menu shows its children.
  TMenuItem *Items() const { return FItems.get(); }
  bool AutoPopup() const override { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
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
