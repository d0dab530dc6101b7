// What the controls tell a screen reader: their part of WM_GETACCINFO and WM_ACCDEFAULTACTION,
// the graphic children as parts of their parent's window, and the changes they report.
#include <kiv/ui/controls.h>

namespace kiv {

namespace {
// Null until SetAccessibleDescriber is called; while it is null, TControl::AccessibleInfo leaves
// Description as it found it.
TAccessibleDescriber GDescriber = nullptr;
} // namespace

void SetAccessibleDescriber(TAccessibleDescriber Describer) {
  GDescriber = Describer;
}

// An ampersand is dropped and the character after it is copied unexamined, so "&Open" gives "Open"
// and "Save && Exit" gives "Save & Exit". A lone ampersand at the very end stays.
std::string StripAccel(std::string_view Caption) {
  std::string S;
  S.reserve(Caption.size());
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&' && I + 1 < Caption.size()) ++I;
    S += Caption[I];
  }
  return S;
}

void TControl::AccessibleInfo(ACCINFO &Info) const {
  if (GDescriber) Info.Description = GDescriber(this);
  if (!FVisible) Info.State |= STATE_SYSTEM_INVISIBLE;
  if (!FEnabled) Info.State |= STATE_SYSTEM_UNAVAILABLE;
}

void TGraphicControl::AccessibleInfo(ACCINFO &Info) const {
  TControl::AccessibleInfo(Info);
  Info.Role = ROLE_SYSTEM_GRAPHIC;
  Info.Name = StripAccel(FText);
}

// Only children without a window of their own are counted as parts. AccessiblePart and
// AccessiblePartIndex must use the same test and the same FControls order, or numbers would point
// at the wrong child.
void TWinControl::AccessibleInfo(ACCINFO &Info) const {
  TControl::AccessibleInfo(Info);
  Info.PartCount = 0;
  for (TControl *C : FControls)
    if (!Is<TWinControl>(C)) ++Info.PartCount;
}

// Parts count from 1. With children graphic A, windowed B and graphic C, Index 2 gives C: the type
// test runs first, so B does not use up a number.
TControl *TWinControl::AccessiblePart(int Index) const {
  if (Index <= 0) return nullptr;
  for (TControl *C : FControls)
    if (!Is<TWinControl>(C) && --Index == 0) return C;
  return nullptr;
}

// The inverse of AccessiblePart. 0 means that Part is not a graphic child here.
int TWinControl::AccessiblePartIndex(const TControl *Part) const {
  int Index = 0;
  for (TControl *C : FControls) {
    if (Is<TWinControl>(C)) continue;
    ++Index;
    if (C == Part) return Index;
  }
  return 0;
}

// WParam 0 asks about the control itself, a higher number about one of its parts. M.Result is left
// alone when there is no ACCINFO or no such part.
void TWinControl::WMGetAccInfo(TMessage &M) {
  auto *Info = reinterpret_cast<ACCINFO *>(M.LParam);
  if (!Info) return;
  if (M.WParam == 0) {
    AccessibleInfo(*Info);
    M.Result = TRUE;
    return;
  }
  const TControl *Part = AccessiblePart(static_cast<int>(M.WParam));
  if (!Part) return;
  Part->AccessibleInfo(*Info);
  Info->Bounds = Part->BoundsRect();
  Info->Id = reinterpret_cast<LONG_PTR>(Part);
  Info->PartCount = 0;
  M.Result = TRUE;
}

void TWinControl::WMAccDefaultAction(TMessage &M) {
  TControl *Target = M.WParam == 0 ? this : AccessiblePart(static_cast<int>(M.WParam));
  M.Result = Target && Target->AccessibleAction() ? TRUE : FALSE;
}

// A graphic control has no window, so its event goes out on the parent's window under its part
// number. Without an allocated window nothing is reported.
void NotifyAccessible(const TControl *Control, DWORD Event) {
  if (auto *W = dynamic_cast<const TWinControl *>(Control)) {
    if (W->HandleAllocated())
      NotifyWinEvent(Event, const_cast<TWinControl *>(W)->Handle(), OBJID_CLIENT, CHILDID_SELF);
    return;
  }
  TWinControl *P = Control->Parent();
  if (!P || !P->HandleAllocated()) return;
  // Index 0 would be CHILDID_SELF and would report the parent instead.
  if (int Index = P->AccessiblePartIndex(Control))
    NotifyWinEvent(Event, P->Handle(), OBJID_CLIENT, Index);
}

} // namespace kiv
