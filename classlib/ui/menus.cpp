// TMenuItem and TPopupMenu.
#include <kiv/ui/menus.h>

#include <kiv/core/scopeexit.h>
#include <kiv/winapi/windows.h>

#include <algorithm>
#include <map>

namespace kiv {

namespace {
// Every item's command id, so that a choice that arrives later finds its item, or nothing.
std::map<UINT, TMenuItem *> &Commands() {
  static std::map<UINT, TMenuItem *> C;
  return C;
}

// Ids are handed out in a circle, starting after the last one given: from 65534 the next is 65534
// % 65535 + 1 = 65535, and from there 65535 % 65535 + 1 = 1, so 0 never comes up. Ids still in the
// map are skipped, and a freed id comes back only once the circle reaches it again.
UINT NewCommand(TMenuItem *Item) {
  // Ids fit the low word of WM_COMMAND; 0 means "nothing chosen".
  static UINT Next = 0;
  auto &C = Commands();
  // With all 65,535 ids taken, the search below would never end.
  if (C.size() >= 0xFFFF) throw EMenuError("Too many menu items");
  do Next = Next % 0xFFFF + 1;
  while (C.count(Next));
  C[Next] = Item;
  return Next;
}

// The id travels through the message queue instead of the item's pointer: an item deleted before
// the call arrives has left the map, and the choice is then dropped.
void ClickCommand(void *Data) {
  UINT Id = static_cast<UINT>(reinterpret_cast<uintptr_t>(Data));
  if (TMenuItem *Item = TMenuItem::FindCommand(Id)) Item->Click();
}

// The platform's menu for the visible children of Item.
HMENU BuildMenu(const TMenuItem *Item) {
  // The caller destroys the menu returned; its submenus go with it, as DestroyMenu takes attached
  // popups too.
  HMENU M = CreatePopupMenu();
  for (int I = 0; I < Item->Count(); ++I) {
    const TMenuItem *Sub = Item->Items(I);
    // Skipping a hidden item skips everything below it as well.
    if (!Sub->Visible()) continue;
    if (Sub->Caption() == "-") {
      AppendMenu(M, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT Flags =
        (Sub->Enabled() ? MF_ENABLED : MF_GRAYED) | (Sub->Checked() ? MF_CHECKED : MF_UNCHECKED);
    // An item with children hands over its submenu in place of its command, so it cannot be chosen
    // itself. Hidden children still count here, and an item with only those opens an empty
    // submenu.
    if (Sub->Count() > 0)
      AppendMenu(M, Flags | MF_POPUP, reinterpret_cast<uintptr_t>(BuildMenu(Sub)),
                 Sub->Caption().c_str());
    else
      AppendMenu(M, Flags | MF_STRING, Sub->Command(), Sub->Caption().c_str());
  }
  return M;
}
} // namespace

// ---------------------------------------------------------------------------------------------
TClass TMenuItem::StaticClass() {
  static const TPropInfo Props[] = {
      StrProp<&TMenuItem::Caption, &TMenuItem::SetCaption>("Caption"),
      OrdProp<&TMenuItem::Checked, &TMenuItem::SetChecked>("Checked", &TypeInfoBoolean)
          .WithDefault(0),
      OrdProp<&TMenuItem::Enabled, &TMenuItem::SetEnabled>("Enabled", &TypeInfoBoolean)
          .WithDefault(1),
      OrdProp<&TMenuItem::Visible, &TMenuItem::SetVisible>("Visible", &TypeInfoBoolean)
          .WithDefault(1),
      EventProp<&TMenuItem::OnClick, &TMenuItem::OnClick>("OnClick"),
  };
  static const TClassInfo Info("TMenuItem", TComponent::StaticClass(), ConstructorOf<TMenuItem>(),
                               Props);
  return &Info;
}

// The id map holds a bare pointer to the item from here on, until the destructor takes it out.
TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), FCommand(NewCommand(this)) {}

// Each deleted child removes itself from FItems through its FParent, which is what brings this
// loop to its end.
TMenuItem::~TMenuItem() {
  // The items below go with this one.
  while (!FItems.empty()) delete FItems.back();
  if (FParent) FParent->Remove(this);
  Commands().erase(FCommand);
}

TMenuItem *TMenuItem::FindCommand(UINT Command) {
  auto It = Commands().find(Command);
  return It == Commands().end() ? nullptr : It->second;
}

TMenuItem *TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(SysMsg::ListIndexError);
  return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem *Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TMenuItem::Add(TMenuItem *Item) {
  Insert(Count(), Item);
}

// All checks come before the first change, so a refused call leaves both items as they were. A
// null Item is ignored, and Index may equal Count(), which appends.
void TMenuItem::Insert(int Index, TMenuItem *Item) {
  if (!Item) return;
  if (Index < 0 || Index > Count()) throw EListError(SysMsg::ListIndexError);
  // The walk covers this item and everything above it. A loop in the tree would make BuildMenu
  // recurse without end.
  for (const TMenuItem *P = this; P; P = P->FParent)
    if (P == Item) throw EMenuError("A menu item cannot hold itself");
  // An item has to be removed from its old place first, even to move within the same parent.
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

// An item that is not directly below this one is left alone, its link to another parent included.
void TMenuItem::Remove(TMenuItem *Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  FItems.erase(It);
  Item->FParent = nullptr;
}

// Checked again at this point because the click arrives later than the choice, and the item may
// have been disabled in between.
void TMenuItem::Click() {
  if (FEnabled) OnClick(this);
}

// A menu's top item is internal, so its children name the TPopupMenu as their parent.
// SetParentComponent translates the other way.
TComponent *TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent *Value) {
  // Insert refuses an item that still has a parent, so the old link goes first. A Value of another
  // class leaves the item with no parent.
  if (FParent) FParent->Remove(this);
  if (Is<TPopupMenu>(Value))
    static_cast<TPopupMenu *>(Value)->Items()->Add(this);
  else if (Is<TMenuItem>(Value))
    static_cast<TMenuItem *>(Value)->Add(this);
}

// ---------------------------------------------------------------------------------------------
TClass TPopupMenu::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup>("AutoPopup", &TypeInfoBoolean)
          .WithDefault(1),
      EventProp<&TPopupMenu::OnPopup, &TPopupMenu::OnPopup>("OnPopup"),
  };
  static const TClassInfo Info("TPopupMenu", TComponent::StaticClass(), ConstructorOf<TPopupMenu>(),
                               Props);
  return &Info;
}

// The top item gets no owner component, which leaves FItems alone to destroy it.
TPopupMenu::TPopupMenu(TComponent *AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu() {
  // Withdraws the free notification, so that the component does not later notify a menu that is
  // gone.
  SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent *Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

UINT TPopupMenu::TrackMenu(HMENU Menu, int X, int Y) {
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a WM_COMMAND.
  return static_cast<UINT>(TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, X,
                                          Y, 0, nullptr, nullptr));
}

void TPopupMenu::Popup(int X, int Y) {
  // Runs before the platform's menu is built, so a handler can still add, hide or tick items for
  // this showing.
  OnPopup(this);
  HMENU M = BuildMenu(FItems.get());
  UINT Chosen = 0;
  {
    // Destroys the menu even when TrackMenu throws.
    TScopeExit Destroyed([M] { DestroyMenu(M); });
    if (GetMenuItemCount(M) > 0) Chosen = TrackMenu(M, X, Y);
  }
  // Posting lets the handler delete the item or this menu without Popup still running on it.
  if (Chosen) PostCall(&ClickCommand, reinterpret_cast<void *>(static_cast<uintptr_t>(Chosen)));
}

} // namespace kiv
