// The Qt widgets that realise windows: each standard widget class with every event routed
// through the backend's event translation, Qt's own handling being the default.
#pragma once

#include "backend.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace kiv {

namespace backend {

class TKivWidgetBase {
public:
  virtual ~TKivWidgetBase() = default;
  HWND Wnd = nullptr;
};

template <class Base> class TKivWidget : public Base, public TKivWidgetBase {
public:
  explicit TKivWidget(QWidget *Parent) : Base(Parent) {}

protected:
  bool event(QEvent *E) override {
    return TranslateEvent(this, E, [this](QEvent *Ev) { return Base::event(Ev); });
  }
};

// Scroll areas get their mouse input on the viewport; it is the window's all the same.
template <class Base> class TKivScrollWidget : public TKivWidget<Base> {
public:
  explicit TKivScrollWidget(QWidget *Parent) : TKivWidget<Base>(Parent) {}

protected:
  bool viewportEvent(QEvent *E) override {
    switch (E->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
      return TranslateEvent(this, E, [this](QEvent *Ev) { return Base::viewportEvent(Ev); });
    default: return Base::viewportEvent(E);
    }
  }
};

using TPlainWidget = TKivWidget<QWidget>;
using TButtonWidget = TKivWidget<QPushButton>;
using TCheckWidget = TKivWidget<QCheckBox>;
using TRadioWidget = TKivWidget<QRadioButton>;
using TGroupWidget = TKivWidget<QGroupBox>;
using TLineEditWidget = TKivWidget<QLineEdit>;
using TMemoWidget = TKivScrollWidget<QPlainTextEdit>;
using TListWidget = TKivScrollWidget<QListWidget>;
using TScrollBarWidget = TKivWidget<QScrollBar>;

} // namespace backend

} // namespace kiv
