#include <kiv/core/component.h>

#include <algorithm>
#include <iterator>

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
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format(SysMsg::InvalidName, {NewName}));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  if (FOwner && !FName.empty()) FOwner->FNames.Remove(this);
  FName = NewName;
  if (FOwner && !FName.empty()) FOwner->FNames.Add(this);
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
  return AName.empty() ? nullptr : FNames.Find(AName);
}

size_t TComponent::TNameIndex::Hash(std::string_view Name) {
  // FNV-1a over the bytes with ASCII letters in lower case, as SameText compares them.
  size_t H = 14695981039346656037ull;
  for (char Ch : Name) {
    auto B = static_cast<unsigned char>(Ch);
    H ^= B >= 'A' && B <= 'Z' ? B + ('a' - 'A') : B;
    H *= 1099511628211ull;
  }
  return H;
}

TComponent *TComponent::TNameIndex::Find(std::string_view Name) const {
  if (FSlots.empty()) return nullptr;
  size_t H = Hash(Name), Mask = FSlots.size() - 1;
  for (size_t I = H & Mask; FSlots[I].C; I = (I + 1) & Mask)
    if (FSlots[I].Hash == H && SameText(FSlots[I].C->FName, Name)) return FSlots[I].C;
  return nullptr;
}

void TComponent::TNameIndex::Grow() {
  std::vector<TSlot> Old(FSlots.empty() ? 8 : FSlots.size() * 2);
  Old.swap(FSlots);
  size_t Mask = FSlots.size() - 1;
  for (const TSlot &S : Old) {
    if (!S.C) continue;
    size_t I = S.Hash & Mask;
    while (FSlots[I].C) I = (I + 1) & Mask;
    FSlots[I] = S;
  }
}

void TComponent::TNameIndex::Add(TComponent *C) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  size_t H = Hash(C->FName), Mask = FSlots.size() - 1;
  size_t I = H & Mask;
  while (FSlots[I].C) I = (I + 1) & Mask;
  FSlots[I] = {H, C};
  ++FCount;
}

void TComponent::TNameIndex::Remove(TComponent *C) {
  if (FSlots.empty()) return;
  size_t Mask = FSlots.size() - 1;
  size_t I = Hash(C->FName) & Mask;
  while (FSlots[I].C && FSlots[I].C != C) I = (I + 1) & Mask;
  if (!FSlots[I].C) return;
  // The slots after it that probed past it move up, so that every search still finds them.
  for (size_t J = (I + 1) & Mask; FSlots[J].C; J = (J + 1) & Mask) {
    size_t Home = FSlots[J].Hash & Mask;
    bool Between = I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J);
    if (Between) continue;
    FSlots[I] = FSlots[J];
    I = J;
  }
  FSlots[I] = {};
  --FCount;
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
  if (!AComponent->FName.empty()) FNames.Add(AComponent);
}

void TComponent::Remove(TComponent *AComponent) {
  // Looked for from the end: components mostly go last made first.
  auto It = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  if (It != FComponents.rend()) FComponents.erase(std::next(It).base());
  if (!AComponent->FName.empty()) FNames.Remove(AComponent);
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
  if (Operation != TOperation::opRemove) return;
  if (AComponent) RemoveFreeNotification(AComponent);
  // A component that goes is told to everything its owner owns, which may refer to it; one
  // that comes is told to its owner alone, as nothing can refer to it yet (telling every
  // sibling would make each insertion cost as much as the owner's components). While the owner
  // is being destroyed its components all go: those that refer to each other hear of it by
  // free notification.
  if (FComponentState.Contains(TComponentStateItem::csDestroying)) return;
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
