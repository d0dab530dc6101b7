// The demonstration's start-up, as kivhdemo does it, up to the first paint of the main form; then
// it reports and ends. Started by bench_startup, which passes its own clock reading at the start.
//
//   bench_kivstart START_NS     prints "first_paint_ns: N" and "peak_rss_kib: N"
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "benchutil.h"
#include "demostart.h"
#include <kiv/ui/forms.h>
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace {
void Report(void *) {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  std::printf("first_paint_ns: %lld\npeak_rss_kib: %ld\n",
              static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec, bench::PeakRssKiB());
  std::fflush(stdout);
  std::_Exit(0);
}

struct TFirstPaint : TObject {
  void Paint(TObject *) {
    // After this turn of the loop, which paints the whole window, its controls included.
    PostCallAfter(0, &Report, nullptr);
    Form1->OnPaint = {};
  }
};
TFirstPaint Probe;
} // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  StartDemo();
  Form1->OnPaint = TNotifyEvent::Bind<&TFirstPaint::Paint>(&Probe);
  Application->Run();
  return 1;
}
