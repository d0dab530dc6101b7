#include <kiv/help/mousehelpmode.h>

#include <kiv/core/scopeexit.h>
namespace kiv {

namespace {
constexpr WORD EscapeKey = 27;
} // namespace

TMouseHelpMode::~TMouseHelpMode() {
  *FAlive = false;
}

void TMouseHelpMode::Start() {
  FHolding = true;
  TScopeExit Failed([this] {
    if (FDone) return;
    FDone = true;
    FHolding = false;
    ReleaseHold(THoldEnd::FailedStart);
    SetModeCursor(crDefault);
    Release();
  });
  SetModeCursor(crWhatsThis);
  TakeHold();
  Failed.Release();
}

void TMouseHelpMode::KeyDown(WORD Key) {
  // FDone: the mode ended already and the mask waits for its release; it ends only once.
  if (Key != EscapeKey || FDone) return;
  ReleaseHold(THoldEnd::Key);
  FDone = true;
  SetModeCursor(crDefault);
  EndMode([this] { HelpDone(); });
}

void TMouseHelpMode::MouseMove(TPoint P) {
  SetModeCursor(ProgramWindowAt(P) ? crWhatsThis : crArrow);
}

void TMouseHelpMode::FocusLost() {
  if (FDone) return;
  FDone = true;
  ReleaseHold(THoldEnd::Key);
  SetModeCursor(crDefault);
  EndMode([this] { HelpDone(); });
}

void TMouseHelpMode::ButtonDown(TPoint P) {
  if (FDone) return;
  ReleaseHold(THoldEnd::Pick);
  FDone = true;
  SetModeCursor(crDefault); // a popup shown below comes up with the normal cursor
  EndMode([this, P] {
    if (!ShowHelpAt(P)) HelpDone();
  });
}

} // namespace kiv
