// A plain Qt program that shows the controls of the demonstration's main form, built in code, up
// to its first paint; then it reports and ends. Started by bench_startup, the comparison for the
// demonstration's start-up and memory.
//
//   bench_qtplain     prints "first_paint_ns: N" and "peak_rss_kib: N"
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "benchutil.h"
#include "qtside.h"

namespace {
class TFirstPaint : public QObject {
protected:
  bool eventFilter(QObject *O, QEvent *E) override {
    if (E->type() == QEvent::Paint && !Seen) {
      Seen = true;
      QTimer::singleShot(0, [] {
        timespec Now;
        clock_gettime(CLOCK_MONOTONIC, &Now);
        std::printf("first_paint_ns: %lld\npeak_rss_kib: %ld\n",
                    static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec,
                    bench::PeakRssKiB());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return QObject::eventFilter(O, E);
  }
  bool Seen = false;
};
} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication App(argc, argv);
  auto *Form = static_cast<QWidget *>(qtside::BuildMainForm({}));
  TFirstPaint Probe;
  Form->installEventFilter(&Probe);
  Form->show();
  return App.exec();
}
