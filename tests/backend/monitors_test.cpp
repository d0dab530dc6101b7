// Monitors through the platform calls: which monitor holds a point, what is outside all of them,
// and what GetMonitorInfo tells. The two-monitor cases run where the offscreen platform is given
// two screens (tests/support/twomonitors.json: a second, smaller one to the right, 100 pixels
// lower); on one screen they skip.
#include <kiv/ui/forms.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

using namespace kiv;

namespace {

TRect Info(HMONITOR M, DWORD *Flags = nullptr, TRect *Work = nullptr) {
  MONITORINFO I;
  EXPECT_TRUE(GetMonitorInfo(M, &I));
  if (Flags) *Flags = I.dwFlags;
  if (Work) *Work = I.rcWork;
  return I.rcMonitor;
}

TEST(Monitors, ThePrimaryOneIsTheScreenOfTheScreenMetrics) {
  const HMONITOR Primary = MonitorFromPoint(Point(0, 0), MONITOR_DEFAULTTONULL);
  ASSERT_NE(Primary, nullptr);
  DWORD Flags = 0;
  TRect Work;
  EXPECT_EQ(Info(Primary, &Flags, &Work),
            Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(Flags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(Work, Info(Primary)); // the offscreen desktop keeps nothing for itself
  EXPECT_EQ(MonitorFromPoint(Point(5, 5), MONITOR_DEFAULTTONULL), Primary);

  // Far outside: none, the primary one, or the nearest, as asked.
  const TPoint Far = Point(-3000, -3000);
  EXPECT_EQ(MonitorFromPoint(Far, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(Far, MONITOR_DEFAULTTOPRIMARY), Primary);
  EXPECT_EQ(MonitorFromPoint(Far, MONITOR_DEFAULTTONEAREST), Primary);

  MONITORINFO I;
  EXPECT_FALSE(GetMonitorInfo(nullptr, &I));
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(0x1234), &I));
  EXPECT_FALSE(GetMonitorInfo(Primary, nullptr));
  I.cbSize = sizeof I - 1;
  EXPECT_FALSE(GetMonitorInfo(Primary, &I));
}

TEST(Monitors, TwoSideBySide) {
  MonitorFromPoint(Point(0, 0), MONITOR_DEFAULTTONULL); // the platform is up
  if (QGuiApplication::screens().size() < 2) GTEST_SKIP() << "one screen";
  const HMONITOR Left = MonitorFromPoint(Point(100, 100), MONITOR_DEFAULTTONULL);
  const HMONITOR Right = MonitorFromPoint(Point(1500, 300), MONITOR_DEFAULTTONULL);
  ASSERT_NE(Right, nullptr);
  ASSERT_NE(Right, Left);
  DWORD Flags = 1;
  EXPECT_EQ(Info(Right, &Flags), Rect(1024, 100, 1824, 700));
  EXPECT_EQ(Flags, 0u);
  EXPECT_EQ(Info(Left), Rect(0, 0, 1024, 768));
  // The edges: Right and Bottom lie outside.
  EXPECT_EQ(MonitorFromPoint(Point(1023, 100), MONITOR_DEFAULTTONULL), Left);
  EXPECT_EQ(MonitorFromPoint(Point(1024, 100), MONITOR_DEFAULTTONULL), Right);
  EXPECT_EQ(MonitorFromPoint(Point(1823, 699), MONITOR_DEFAULTTONULL), Right);
  // Below the right one, on neither: it is the nearer one.
  const TPoint Below = Point(1500, 720);
  EXPECT_EQ(MonitorFromPoint(Below, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(Below, MONITOR_DEFAULTTONEAREST), Right);
  EXPECT_EQ(MonitorFromPoint(Below, MONITOR_DEFAULTTOPRIMARY), Left);
  EXPECT_EQ(MonitorFromPoint(Point(1030, 50), MONITOR_DEFAULTTONEAREST), Left);
}

} // namespace
