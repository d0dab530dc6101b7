// Qt's accessibility in the offscreen tests: on as a screen reader would turn it on, and every
// accessibility event of the program recorded.
#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

namespace kivtest {

struct TAccessEvent {
  QAccessible::Event Type;
  QAccessibleInterface *Object;
  QAccessible::State Changed; // of a state change
};

// While it lives, accessibility is on and its events are recorded instead of sent.
class TAccessibilityOn {
public:
  TAccessibilityOn() {
    Events().clear();
    Platform()->setActive(true);
    FPrevious = QAccessible::installUpdateHandler(&Record);
  }
  ~TAccessibilityOn() {
    QAccessible::installUpdateHandler(FPrevious);
    Platform()->setActive(false);
  }
  static std::vector<TAccessEvent> &Events() {
    static std::vector<TAccessEvent> E;
    return E;
  }
  static bool Saw(QAccessible::Event Type, QAccessibleInterface *Object) {
    for (const TAccessEvent &E : Events())
      if (E.Type == Type && E.Object == Object) return true;
    return false;
  }

private:
  static QPlatformAccessibility *Platform() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }
  static void Record(QAccessibleEvent *E) {
    QAccessible::State Changed;
    if (E->type() == QAccessible::StateChanged)
      Changed = static_cast<QAccessibleStateChangeEvent *>(E)->changedStates();
    Events().push_back({E->type(), E->accessibleInterface(), Changed});
  }
  QAccessible::UpdateHandler FPrevious = nullptr;
};

} // namespace kivtest
