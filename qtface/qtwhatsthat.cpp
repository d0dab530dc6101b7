#include "qtwhatsthat.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace kiv {

namespace {
// Qt's popup keeps its text to itself. Its fields after its QWidget part, in their order since
// Qt 4: the widget it is shown for (a QPointer), whether a button is down, the text, and the
// document of a rich text. They are read only once the widget pointer names a live widget and
// the popup's size is the one its constructor makes of the text found.
constexpr size_t AlignUp(size_t N, size_t A) {
  return (N + A - 1) / A * A;
}
constexpr size_t ForAt = AlignUp(sizeof(QWidget), alignof(QPointer<QWidget>));
constexpr size_t PressedAt = ForAt + sizeof(QPointer<QWidget>);
constexpr size_t TextAt = AlignUp(PressedAt + sizeof(bool), alignof(QString));
constexpr size_t DocAt = TextAt + sizeof(QString);

struct TRawPointer { // QPointer's one member, a QWeakPointer: its share and its object
  const void *Share;
  const QObject *Object;
};
struct TRawString { // QString's: its data block, its characters and their count
  const void *Block;
  const char16_t *Chars;
  qsizetype Size;
};
static_assert(sizeof(TRawPointer) == sizeof(QPointer<QWidget>));
static_assert(sizeof(TRawString) == sizeof(QString));

template <class T> T Raw(const QWidget *W, size_t At) {
  T V;
  std::memcpy(&V, reinterpret_cast<const char *>(W) + At, sizeof V);
  return V;
}

// The size Qt's popup gives itself for Text: the text's box, 12 pixels each side and 8 above and
// below, and a shadow of 6 pixels where the platform draws none.
bool SizeFits(const QWidget *Popup, const QString &Text, bool Rich) {
  QSize Box;
  if (Rich) {
    QTextDocument Doc;
    Doc.setUndoRedoEnabled(false);
    Doc.setDefaultFont(QApplication::font(Popup));
    Doc.setHtml(Text);
    Doc.adjustSize();
    Box = Doc.size().toSize();
  } else {
    const int Width =
        std::clamp(QGuiApplication::primaryScreen()->virtualGeometry().width() / 3, 200, 300);
    Box = Popup->fontMetrics()
              .boundingRect(0, 0, Width, 1000,
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                            Text)
              .size();
  }
  for (int Shadow : {6, 0})
    if (Popup->size() == QSize(Box.width() + 24 + Shadow, Box.height() + 16 + Shadow)) return true;
  return false;
}
} // namespace

bool IsQtWhatsThisPopup(const QWidget *W) {
  return W && W->isWindow() && qstrcmp(W->metaObject()->className(), "QWhatsThat") == 0;
}

void KeepOffScreen(QWidget *Popup) {
  Popup->setAttribute(Qt::WA_DontShowOnScreen);
}

std::optional<TQtWhatsThisText> TakeQtWhatsThis(QWidget *Popup) {
  // The layout read is Qt 6's, as built against; a Qt of another major version at run time (a
  // library swapped under the program) keeps its own popup.
#if QT_VERSION_MAJOR != 6
  return std::nullopt;
#endif
  if (std::strncmp(qVersion(), "6.", 2) != 0) return std::nullopt;
  const auto For = Raw<TRawPointer>(Popup, ForAt);
  QWidget *Widget = nullptr;
  if (For.Object) {
    for (QWidget *W : QApplication::allWidgets())
      if (static_cast<const QObject *>(W) == For.Object) Widget = W;
    if (!Widget || !For.Share) return std::nullopt;
  } else if (For.Share) {
    return std::nullopt;
  }
  const auto Text = Raw<TRawString>(Popup, TextAt);
  if (!Text.Chars || Text.Size <= 0 || Text.Size > (1 << 24)) return std::nullopt;
  // A copy of its characters; the popup's own string is left as it is.
  TQtWhatsThisText Taken{QString(reinterpret_cast<const QChar *>(Text.Chars), Text.Size), Widget};
  const bool Rich = Qt::mightBeRichText(Taken.Text);
  if ((Raw<const void *>(Popup, DocAt) != nullptr) != Rich || !SizeFits(Popup, Taken.Text, Rich))
    return std::nullopt;
  return Taken;
}

} // namespace kiv
