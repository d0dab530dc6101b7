/*
 * Keeps trees of named components in which an owner destroys what it owns, and tells components
 * when others go away. An owner's list and the component's owner pointer are two ends of one link,
 * which Insert and Remove change together. Free notification is a second link, held in both
 * components' lists, so that either one's end reaches the other. Notification passes news down
 * through the owned components. Names are checked for clashes before a component is inserted or
 * renamed.
 */
#include <kiv/core/component.h>

#include <algorithm>

#include <kiv/core/charsets.h>

namespace kiv {

TClass TComponent::StaticClass() {
  static const TClassInfo Info("TComponent", TPersistent::StaticClass(), nullptr);
  return &Info;
}

TComponent::TComponent(TComponent *AOwner) {
  // The owner hears of the new component while only its TComponent part is constructed, so virtual
  // calls on it do not reach a derived class yet.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FComponentState.Include(TComponentStateItem::csDestroying);
  // Tell everyone who holds a reference, then let the owned components go, last made first.
  while (!FFreeNotifies.empty()) {
    TComponent *Other = FFreeNotifies.back();
    // Taken off the list before the calls, so that the loop comes to an end and a handler may
    // change the list. Removing the entry on the other side keeps Other from holding a dead
    // pointer.
    FFreeNotifies.pop_back();
    Other->RemoveNotification(this);
    Other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent *Last = FComponents.back();
    // Unlinked first, so the component's destructor finds no owner and does not call back into
    // this one. The list is read afresh each time, since one deletion may remove others.
    Remove(Last);
    delete Last;
  }
}

bool TComponent::IsValidIdent(std::string_view Ident) {
  // Letters outside ASCII count as letters: names are UTF-8, like every string.
  size_t Pos = 0, Count = 0;
  for (char32_t C; Pos < Ident.size(); ++Count) {
    if (!NextCodePoint(Ident, Pos, C)) return false;
    bool Letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C >= 0x80;
    if (!Letter && !(Count > 0 && C >= '0' && C <= '9')) return false;
  }
  // Count is in characters, not bytes. 63 characters of four bytes make 252 bytes, which still fit
  // a length stored in one byte.
  return Count > 0 && Count <= 63;
}

void TComponent::SetName(std::string_view NewName) {
  // This comparison is exact, so a change of letter case alone goes on and is stored;
  // ValidateRename lets it pass.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format(SysMsg::InvalidName, {NewName}));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent *AComponent, std::string_view CurName,
                                std::string_view NewName) {
  // An empty name clashes with nothing, so an owner may have several unnamed components.
  if (NewName.empty() || SameText(CurName, NewName)) return;
  TComponent *Existing = FindComponent(NewName);
  if (Existing && Existing != AComponent)
    throw EComponentError(Format(SysMsg::DuplicateName, {NewName}));
}

TComponent *TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(SysMsg::ListIndexError);
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  // -1 means no owner.
  if (!FOwner) return -1;
  auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return static_cast<int>(It - FOwner->FComponents.begin());
}

TComponent *TComponent::FindComponent(std::string_view AName) const {
  // Without this test an empty name would find the first unnamed component.
  if (AName.empty()) return nullptr;
  for (TComponent *C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent *AComponent) {
  // Checked first: a clash leaves the component with the owner it had.
  ValidateRename(AComponent, {}, AComponent->FName);
  // A component has one owner at a time, so the old one is told and lets go before the new one
  // takes it.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent) {
  // Handlers run while the component is still listed and still has its owner.
  Notification(AComponent, TOperation::opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent *AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent *AComponent) {
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end()) FComponents.erase(It);
  AComponent->FOwner = nullptr;
}

void TComponent::SetComponentState(TComponentStateItem Item, bool On) {
  if (On)
    FComponentState.Include(Item);
  else
    FComponentState.Exclude(Item);
}

void TComponent::FreeNotification(TComponent *AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  // Entered on both sides, once each: whichever of the two is destroyed first finds the other in
  // its own list.
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent *AComponent) {
  auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It != FFreeNotifies.end()) FFreeNotifies.erase(It);
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation) {
  // Dropping the link here spares overriding classes from doing it, provided that they call this
  // version.
  if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A copy is walked, because a handler may add or remove components meanwhile.
  for (TComponent *C : std::vector<TComponent *>(FComponents))
    if (C != AComponent) C->Notification(AComponent, Operation);
}

void TComponent::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root) {
  // The root writes, in their order, the components it owns that no other one encloses; an
  // enclosing component writes the root's components whose parent it is.
  if (!Root) return;
  for (TComponent *C : std::vector<TComponent *>(Root->FComponents)) {
    TComponent *Parent = C->GetParentComponent();
    // A button on a panel is passed over when the form asks, and handed to Proc when the panel
    // does. A component without any notion of a parent belongs directly under the root.
    if (Parent == this || (!Parent && this == Root && !C->HasParent())) Proc(C);
  }
}

void TComponent::Loaded() {
  // An override has to call this, or the component goes on counting as loading.
  FComponentState.Exclude(TComponentStateItem::csLoading);
}

} // namespace kiv
