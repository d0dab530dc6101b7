#include "helpsources.h"

#include <kiv/core/fileread.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helptable_json.h>

#include <QFile>
#include <QTextDocument>
#include <QWidget>

#include <exception>
#include <optional>

namespace kiv {

namespace {
void Add(TKivHelpText &Table, const std::string &Key, const THelpSources::TSource &S) {
  std::unique_ptr<TKivHelpData> E(TKivHelpData::Create(S.Text.toUtf8().constData(), S.ContextId));
  E->Utf8 = true;
  E->RichText = S.RichText;
  Table.AddObject(Key, E.get());
  E.release();
}

// The JSON of the form tool's help tables, read as the tool reads it (strictly), with texts in
// UTF-8: each table's entries in the file's order, a later table's entry for a name taking the
// place of an earlier one's.
bool ReadJson(const QByteArray &Bytes, QHash<QString, THelpSources::TSource> &Out, QString *Error) {
  THelpTables Tables;
  try {
    Tables = HelpTablesFromJson(std::string_view(Bytes.constData(), size_t(Bytes.size())), true);
  } catch (const std::exception &E) {
    if (Error) *Error = QString::fromUtf8(E.what());
    return false;
  }
  for (const auto &[Name, T] : Tables)
    for (int J = 0; J < T->Count(); ++J) {
      const TObject *O = T->Objects(J);
      const auto *E = Is<TKivHelpData>(O) ? static_cast<const TKivHelpData *>(O) : nullptr;
      // No entry, or an entry without a text: no help of its own.
      if (!E || !E->Text) continue;
      Out[QString::fromStdString(T->Strings(J))] = {QString::fromUtf8(E->Text), E->ContextId,
                                                    E->RichText};
    }
  return true;
}

// A form description's help table: its last help component's, as the component takes it.
bool ReadDescription(const QByteArray &Bytes, QHash<QString, THelpSources::TSource> &Out,
                     QString *Error) {
  try {
    TFormHelpTables Tables(std::string(Bytes.constData(), static_cast<size_t>(Bytes.size())));
    if (Tables.Count() == 0) {
      if (Error) *Error = QStringLiteral("The form description has no help table");
      return false;
    }
    const TKivHelpText *T = Tables.Table(Tables.Count() - 1);
    for (int J = 0; J < T->Count(); ++J) {
      const TObject *O = T->Objects(J);
      const auto *E = Is<TKivHelpData>(O) ? static_cast<const TKivHelpData *>(O) : nullptr;
      const QString Name = QString::fromStdString(T->Strings(J));
      if (!E || !E->Text || Out.contains(Name)) continue; // the first with a text counts
      Out[Name] = {QString::fromStdString(HelpEntryText(E, T->CodePage())), E->ContextId};
    }
  } catch (const std::exception &E) {
    if (Error) *Error = QString::fromUtf8(E.what());
    return false;
  }
  return true;
}
} // namespace

bool ReadHelpTable(const QByteArray &Bytes, QHash<QString, THelpSources::TSource> &Out,
                   QString *Error) {
  // The readers may fail halfway, with some entries already stored. They fill this local map, and
  // Out is touched only after success, where equal names are replaced and others stay.
  QHash<QString, THelpSources::TSource> Read;
  // Leading white space is skipped for this choice only; the reader gets the bytes whole. Empty
  // input goes to the description reader.
  const bool Json = Bytes.trimmed().startsWith('{');
  if (!(Json ? ReadJson(Bytes, Read, Error) : ReadDescription(Bytes, Read, Error))) return false;
  for (auto I = Read.begin(); I != Read.end(); ++I) Out[I.key()] = I.value();
  return true;
}

THelpSources::TSource THelpSources::AsQtText(const QString &Text, int ContextId) {
  return {Text, ContextId, Qt::mightBeRichText(Text)};
}

std::string THelpSources::KeyOf(const QWidget *W) {
  // Never an objectName: a widget's own help is its own even where names repeat.
  return "\x01" + std::to_string(reinterpret_cast<uintptr_t>(W));
}

// The indexing below creates the map, so the destroyed signal is connected only when Window has
// none yet. The reference points into FByName: use it before anything else is inserted there.
THelpSources::TNames &THelpSources::NamesOf(QWidget *Window) {
  if (Window && !FByName.contains(Window))
    QObject::connect(Window, &QObject::destroyed, FContext, [this, Window] { Forget(Window); });
  return FByName[Window];
}

// W is already being destroyed, so it is only a key here. A stale entry could otherwise pass to a
// new widget at the same address.
void THelpSources::Forget(const QWidget *W) {
  FByWidget.remove(W);
  FByName.remove(W);
}

bool THelpSources::Load(const QString &Path, QWidget *Window, QString *Error) {
  // A table file is a form description or its JSON, the larger of the two limits. Whatever the
  // file is, the host program gets false and the reason, never an exception.
  QByteArray Bytes;
  try {
    const std::string Raw = ReadFileBytes(QFile::encodeName(Path).toStdString(), MaxFormFileSize);
    Bytes = CheckedAlloc([&] { return QByteArray(Raw.data(), qsizetype(Raw.size())); });
  } catch (const Exception &E) {
    if (Error) *Error = QString::fromStdString(E.Message());
    return false;
  }
  QHash<QString, TSource> Read;
  if (!ReadHelpTable(Bytes, Read, Error)) return false;
  TNames &Names = NamesOf(Window);
  for (auto I = Read.begin(); I != Read.end(); ++I) Names[I.key()] = I.value();
  return true;
}

void THelpSources::Set(QWidget *W, const QString &Text, int ContextId) {
  if (!W) return;
  if (!FByWidget.contains(W))
    QObject::connect(W, &QObject::destroyed, FContext, [this, W] { Forget(W); });
  FByWidget[W] = AsQtText(Text, ContextId);
}

void THelpSources::Set(const QString &Name, const QString &Text, int ContextId, QWidget *Window) {
  NamesOf(Window)[Name] = AsQtText(Text, ContextId);
}

// Entries under the widget's name and its What's This text stay, and count again from now on.
void THelpSources::Clear(QWidget *W) {
  FByWidget.remove(W);
}

std::unique_ptr<TKivHelpText> THelpSources::TableFor(const QWidget *Window,
                                                     const QWidget *Only) const {
  auto Table = std::make_unique<TKivHelpText>();
  const TNames Own = FByName.value(Window);
  const TNames Every = FByName.value(nullptr);
  auto ByName = [&](const QString &Name) -> std::optional<TSource> {
    if (Name.isEmpty()) return std::nullopt;
    if (auto I = Own.find(Name); I != Own.end()) return *I;
    if (auto I = Every.find(Name); I != Every.end()) return *I;
    return std::nullopt;
  };
  QList<QWidget *> Widgets;
  if (Only)
    for (const QWidget *W = Only; W; W = W->parentWidget())
      Widgets.append(const_cast<QWidget *>(W));
  else
    Widgets = Window->findChildren<QWidget *>(), Widgets.prepend(const_cast<QWidget *>(Window));
  QHash<QString, TSource> Names;
  for (QWidget *W : Widgets) {
    if (W->window() != Window) continue; // a window of its own inside
    std::optional<TSource> S;
    if (auto I = FByWidget.find(W); I != FByWidget.end()) S = *I;
    if (!S) S = ByName(W->objectName());
    if (!S && !W->whatsThis().isEmpty()) S = AsQtText(W->whatsThis());
    if (!S) continue;
    Add(*Table, KeyOf(W), *S);
    if (!W->objectName().isEmpty() && !Names.contains(W->objectName())) Names[W->objectName()] = *S;
  }
  if (Only) return Table;
  // The names, for the redirects: the tables' entries, and the widgets' own for the rest.
  for (const TNames *T : {&Own, &Every})
    for (auto I = T->begin(); I != T->end(); ++I) Names[I.key()] = ByName(I.key()).value();
  for (auto I = Names.begin(); I != Names.end(); ++I) Add(*Table, I.key().toStdString(), I.value());
  return Table;
}

} // namespace kiv
