// Where a plain Qt program's help comes from: entries set in code, tables loaded from form
// descriptions or JSON, and the widgets' own What's This texts; made into one help table per
// request, so that the component's lookup (redirects, cycles) is the one that decides.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include <kiv/help/helptable.h>

class QWidget;

namespace kiv {

class THelpSources {
public:
  // Context: what the sources' bookkeeping of destroyed widgets belongs to.
  explicit THelpSources(QObject *Context) : FContext(Context) {}

  bool Load(const QString &Path, QWidget *Window, QString *Error);
  void Set(QWidget *Widget, const QString &Text, int ContextId);
  void Set(const QString &ObjectName, const QString &Text, int ContextId, QWidget *Window);
  void Clear(QWidget *Widget);

  // The table for the widgets of Window: each widget under KeyOf, with its first source (its
  // own entry, its name's entry in Window's tables, then in every window's, then its What's
  // This text), and every name after them. With Only: just Only and its parents, and no names.
  std::unique_ptr<TKivHelpText> TableFor(const QWidget *Window,
                                         const QWidget *Only = nullptr) const;
  static std::string KeyOf(const QWidget *Widget);
  // Widget has an entry of the face's own (set in code, or by its name in a table), which comes
  // before anything Qt itself answers for it.
  bool HasOwnEntry(const QWidget *Widget) const;

  struct TSource {
    QString Text;
    int ContextId = 0;
    bool RichText = false; // Text is rich text (HTML), laid out as Qt lays it out
  };
  // A text given as What's This texts are: rich text where Qt takes it for rich text.
  static TSource AsQtText(const QString &Text, int ContextId = 0);
  // A table of the one entry S, under the name "".
  static std::unique_ptr<TKivHelpText> TableOf(const TSource &S);

private:
  using TNames = QHash<QString, TSource>;
  TNames &NamesOf(QWidget *Window);
  void Forget(const QWidget *Widget);

  QObject *FContext;
  QHash<const QWidget *, TSource> FByWidget;
  QHash<const QWidget *, TNames> FByName; // nullptr: every window
};

// The entries of a help table file's bytes, by name: JSON (its first character a '{') or a form
// description. False, with the reason in Error, when they are neither; Out is then as it was.
bool ReadHelpTable(const QByteArray &Bytes, QHash<QString, THelpSources::TSource> &Out,
                   QString *Error);

} // namespace kiv
