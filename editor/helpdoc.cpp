/*
 * Edits the help table of one form file. The constructor reads the file twice, into a component
 * tree (FRoot, FKept) and into FTables, which can write the file again; Choose then picks one help
 * component and builds the lines that the other methods take by index, so it must come before
 * them. Edits change the table of the component in the tree, and only Save copies it into FTables
 * and writes the file. FSaved and FBytes hold the table and the file as last read or saved, for
 * telling unsaved edits and changes on disk.
 */
#include <kiv/editor/helpdoc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <strings.h>

#include <kiv/core/charsets.h>
#include <kiv/core/filer.h>
#include <kiv/core/fileread.h>
#include <kiv/core/filereplace.h>
#include <kiv/core/helpfile.h>
#include <kiv/core/valuestream.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/helpfiles/helpcomponents.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdreg.h>

namespace kiv {

namespace {

constexpr int32_t MaxContextId = INT32_MAX;
// A stored text's length, with its terminating NUL, is 16 bits.
constexpr size_t MaxTextBytes = 0xFFFE;

[[noreturn]] void CannotSave(const std::string &FileName, int Error) {
  throw EWriteError(Format("Cannot save %s: %s", {FileName, std::strerror(Error)}));
}

// Bytes in place of the file's, whole or not at all (through a symbolic link to the file it
// names, so that the link stays a link).
void WriteReplacing(const std::string &FileName, const std::string &Bytes) {
  // The error number carried by the exception becomes a message that names the file.
  try {
    ReplaceFile(FileName, Bytes);
  } catch (const EReplaceFile &E) {
    CannotSave(FileName, E.Error());
  }
}

// The kept object of Component, and the names of the objects from below the root down to it.
const TKeptObject *FindKept(const TKeptObject &From, const TComponent *Component,
                            std::vector<std::string> &Path) {
  // Depth first. A name pushed for a child is popped again when the search below it fails, so Path
  // holds just the way to the component found, or is as it was when nothing is found.
  if (From.Component == Component) return &From;
  for (const auto &Child : From.Children) {
    Path.push_back(Child->Component ? Child->Component->Name() : std::string());
    if (const TKeptObject *K = FindKept(*Child, Component, Path)) return K;
    Path.pop_back();
  }
  return nullptr;
}

bool IsControlLike(TComponent *C, const TKeptObject *Kept) {
  if (Is<TControl>(C)) return true;
  // A class of another program read generically: a control is one that has a size.
  if (Is<TGenericComponent>(C) && Kept)
    for (const TKeptValue &V : Kept->Values)
      if (SameText(V.Name, "Width") || SameText(V.Name, "Height")) return true;
  return false;
}

// For the order of the list only: letter case is ignored here, while help lookups compare byte for
// byte.
bool NameLess(const std::string &A, const std::string &B) {
  return strcasecmp(A.c_str(), B.c_str()) < 0;
}

// The text on one line: each line break a blank.
std::string FirstLine(std::string_view S, size_t Max) {
  // Max counts bytes, without the dots. A text of exactly Max bytes gets no dots, because the loop
  // ends before the check; "a", CR, LF, "b" gives "a b", the pair counting as one blank.
  std::string Out;
  for (size_t I = 0; I < S.size(); ++I) {
    if (Out.size() >= Max) {
      Out += "...";
      break;
    }
    char C = S[I];
    if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n') ++I;
    Out += C == '\r' || C == '\n' || C == '\t' ? ' ' : C;
  }
  return Out;
}

} // namespace

TKivHelpDocument::TKivHelpDocument(std::string FileName, const TCodePage &Fallback)
    : FFileName(std::move(FileName)), FFallback(Fallback) {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
  // Kept for as long as the document is open: ChangedOnDisk compares the file with these bytes.
  FBytes = ReadFileBytes(FFileName, MaxFormFileSize);
  const TStreamOriginalFormat Form =
      TestStreamFormat(reinterpret_cast<const uint8_t *>(FBytes.data()), FBytes.size());
  FBinary = Form == TStreamOriginalFormat::sofBinary || Form == TStreamOriginalFormat::sofClassic;
  // The tables first: a program's own descendant of the help component is read as the help
  // component. Where they do not read, the reader's message (with its line) comes first.
  std::exception_ptr TablesFailed;
  // A failure here is held back until the reader has had its turn, since the reader can tell the
  // line.
  try {
    FTables = std::make_unique<TFormHelpTables>(FBytes);
  } catch (const Exception &) {
    TablesFailed = std::current_exception();
  }
  TMemoryStream S;
  S.WriteBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
  S.SetPosition(0);
  TReader Reader(&S);
  Reader.KeepUnknown(&FKept);
  if (FTables) ReadTableClassesAsHelp(*FTables, Reader);
  try {
    FRoot.reset(Reader.ReadRootComponent(nullptr));
  } catch (const Exception &E) {
    if (int Line = Reader.FailedLine())
      throw EReadError(Format("%s (line %s)", {E.Message(), std::to_string(Line)}));
    throw;
  }
  // The form itself was read, so the failure of the tables is the one to report. Past this point
  // FTables is set.
  if (TablesFailed) std::rethrow_exception(TablesFailed);
  FTables->SetFallbackCodePage(FFallback);
  // The tables in the component tree get the same fallback as FTables, but only where the help
  // component names no code page itself.
  for (const THelpComponentRead &H : HelpComponentsRead(FKept))
    if (H.Help->CodePage().empty()) H.Help->HelpText()->SetCodePage(FFallback);
}

// The lines point to components of the tree, so they go before the tree does.
TKivHelpDocument::~TKivHelpDocument() {
  FLines.clear();
  FRoot = nullptr;
}

std::vector<std::string> TKivHelpDocument::HelpComponents() const {
  std::vector<std::string> Names;
  for (const THelpComponentRead &H : HelpComponentsRead(FKept)) Names.push_back(H.Path);
  return Names;
}

// The last help component owned by the root wins, the same choice that FindHelpTable makes when
// the program runs. One with another owner does not count, and the result is empty when there is
// none.
std::string TKivHelpDocument::FormsHelpComponent() const {
  std::string Used;
  for (const THelpComponentRead &H : HelpComponentsRead(FKept))
    if (H.Owner == FKept.Root.Component) Used = H.Path;
  return Used;
}

void TKivHelpDocument::Choose(std::string_view Name) {
  std::vector<std::pair<std::string, TKivHelp *>> Found;
  for (const THelpComponentRead &H : HelpComponentsRead(FKept)) Found.emplace_back(H.Path, H.Help);
  TKivHelp *Help = nullptr;
  std::string Chosen;
  // Without a name the choice must be unambiguous: exactly one help component in the file.
  if (Name.empty()) {
    if (Found.empty())
      throw EComponentError(Format("%s has no help component (TKivHelp)", {FFileName}));
    if (Found.size() > 1) {
      std::string All;
      for (auto &[N, H] : Found) All += (All.empty() ? "" : ", ") + N;
      throw EComponentError(
          Format("%s has several help components (%s): name one", {FFileName, All}));
    }
    Chosen = Found[0].first;
    Help = Found[0].second;
  } else {
    // As the tables are named everywhere: the path, the path below the form, the name alone.
    int I = FTables->IndexOf(Name);
    if (I == TFormHelpTables::AmbiguousName) {
      std::string All;
      for (auto &[N, H] : Found)
        if (H->Name() == Name) All += (All.empty() ? "" : ", ") + N;
      throw EComponentError(Format("%s has several help components named %s (%s): name one by "
                                   "its path",
                                   {FFileName, Name, All}));
    }
    // IndexOf accepts short names, so the index is turned back into the full path, and that path
    // picks the component in the tree.
    for (auto &[N, H] : Found)
      if (I >= 0 && N == FTables->Name(I)) {
        Chosen = N;
        Help = H;
      }
    if (!Help)
      throw EComponentError(Format("%s has no help component named %s", {FFileName, Name}));
  }
  FHelp = Help;
  FComponentName = Chosen;
  // Save writes into the table at this index. As IndexOf also matches shorter names, the name
  // found is compared with the full path, so that another component's table is not overwritten.
  FTableIndex = FTables->IndexOf(Chosen);
  if (FTableIndex < 0 || FTables->Name(FTableIndex) != Chosen)
    throw EComponentError(
        Format("%s: the table of %s is not where it was read", {FFileName, Chosen}));
  // The starting point for Modified.
  CopyHelpTable(*FHelp->HelpText(), FSaved);
  // The font of a form of another program was kept as values: read into a font of its own.
  FKeptFont = KeptFontOf(FKept, FHelp->Owner());
  BuildLines();
}

// Builds the list in two passes: a line for each named component worth listing, then one for each
// entry that no component took. Lines hold indexes into the table, so the list must be built again
// whenever entries move.
void TKivHelpDocument::BuildLines() {
  FLines.clear();
  if (!FHelp) return;
  TKivHelpText *T = FHelp->HelpText();
  TComponent *Owner = FHelp->Owner();
  std::vector<char> Used(static_cast<size_t>(T->Count()), 0);
  // Whether an entry's redirect leads to the name.
  auto RedirectedTo = [&](const std::string &Name) {
    // The whole rest after "->" must equal the name, byte for byte, as in ResolveHelpEntry.
    for (int I = 0; I < T->Count(); ++I)
      if (auto *E = dynamic_cast<TKivHelpData *>(T->Objects(I));
          E && E->Text && std::strncmp(E->Text, "->", 2) == 0 && Name == E->Text + 2)
        return true;
    return false;
  };
  // The entry a name's help comes from: its first one with a text, else its first one.
  auto EntryFor = [&](const std::string &Name) {
    // With two entries named A, the first without a text and the second with one, this gives the
    // second, as the lookup passes over entries without a text. The first one then becomes a
    // Duplicate line.
    int First = -1;
    for (int I = 0; I < T->Count(); ++I) {
      if (T->Strings(I) != Name) continue;
      if (First < 0) First = I;
      auto *E = dynamic_cast<TKivHelpData *>(T->Objects(I));
      if (E && E->Text) return I;
    }
    return First;
  };
  if (Owner)
    for (int I = 0; I < Owner->ComponentCount(); ++I) {
      TComponent *C = Owner->Components(I);
      // Help is looked up by name, so a component without one can have no entry.
      if (C->Name().empty()) continue;
      std::vector<std::string> Unused;
      // The kept values are what tells a control among components of unknown classes; the path is
      // not needed here.
      const TKeptObject *K = FindKept(FKept.Root, C, Unused);
      TKivHelpLine L;
      if (IsControlLike(C, K))
        L.Kind = TKivHelpLine::Control;
      else if (Is<TMenuItem>(C))
        L.Kind = TKivHelpLine::MenuItem;
      else
        L.Kind = TKivHelpLine::OtherComponent;
      L.Name = C->Name();
      L.Component = C;
      L.Entry = EntryFor(L.Name);
      // A component that is neither a control nor a menu item is listed for its entry only.
      if (L.Kind == TKivHelpLine::OtherComponent && L.Entry < 0) continue;
      if (L.Entry >= 0) Used[static_cast<size_t>(L.Entry)] = 1;
      FLines.push_back(std::move(L));
    }
  // What is left over: further entries of a component's name, and entries whose name is no
  // component's.
  for (int I = 0; I < T->Count(); ++I) {
    if (Used[static_cast<size_t>(I)]) continue;
    TKivHelpLine L;
    L.Name = T->Strings(I);
    L.Entry = I;
    // Help looks names up byte for byte: a name that differs in letter case names nothing.
    TComponent *Named = Owner && !L.Name.empty() ? Owner->FindComponent(L.Name) : nullptr;
    L.Component = Named && Named->Name() == L.Name ? Named : nullptr;
    // The component is tested first, so a second entry of a component's name is a Duplicate even
    // when a redirect names it.
    L.Kind = L.Component            ? TKivHelpLine::Duplicate
             : RedirectedTo(L.Name) ? TKivHelpLine::Shared
                                    : TKivHelpLine::Orphan;
    FLines.push_back(std::move(L));
  }
  // The sort is stable and the components' lines were added first, so a component's own line stays
  // ahead of its duplicates, and FindLine returns that one.
  std::stable_sort(FLines.begin(), FLines.end(), [](const TKivHelpLine &A, const TKivHelpLine &B) {
    return NameLess(A.Name, B.Name);
  });
}

TKivHelpLine &TKivHelpDocument::LineAt(int Line) {
  if (Line < 0 || Line >= static_cast<int>(FLines.size())) throw EListError(SysMsg::ListIndexError);
  return FLines[static_cast<size_t>(Line)];
}

// Casting const away is harmless, as the other LineAt changes nothing.
const TKivHelpLine &TKivHelpDocument::LineAt(int Line) const {
  return const_cast<TKivHelpDocument *>(this)->LineAt(Line);
}

int TKivHelpDocument::FindLine(std::string_view Name) const {
  for (size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I].Name == Name) return static_cast<int>(I);
  return -1;
}

// Null both for a line without an index and for a name stored without a help entry, which is why
// NeedEntry tells the two apart by L.Entry.
TKivHelpData *TKivHelpDocument::EntryOf(int Line) const {
  const TKivHelpLine &L = LineAt(Line);
  if (L.Entry < 0) return nullptr;
  return dynamic_cast<TKivHelpData *>(FHelp->HelpText()->Objects(L.Entry));
}

// The order matters: the text must be known to exist before its first byte is read, and a null
// text is a different state from an empty one.
TKivHelpState TKivHelpDocument::StateOf(int Line) const {
  const TKivHelpData *E = EntryOf(Line);
  if (!E) return TKivHelpState::NoEntry;
  if (!E->Text) return TKivHelpState::NoText;
  if (!*E->Text) return TKivHelpState::Empty;
  if (std::strncmp(E->Text, "->", 2) == 0) return TKivHelpState::Redirect;
  return TKivHelpState::Text;
}

// Before Choose there is no table to ask, so the fallback answers.
const TCodePage &TKivHelpDocument::CodePage() const {
  return FHelp ? FHelp->HelpText()->CodePage() : FFallback;
}

std::string TKivHelpDocument::TextOf(int Line) const {
  const TKivHelpData *E = EntryOf(Line);
  return E ? HelpTextToUtf8(E->Text, CodePage()) : std::string();
}

// Zero means no topic, whether the entry is missing or has none set.
int32_t TKivHelpDocument::ContextIdOf(int Line) const {
  const TKivHelpData *E = EntryOf(Line);
  return E ? E->ContextId : 0;
}

TKivHelpResolution TKivHelpDocument::Resolve(int Line) const {
  const TKivHelpLine &L = LineAt(Line);
  const TKivHelpText *T = FHelp->HelpText();
  // A line that is not a name's own entry shows where that entry itself leads.
  if (L.Kind == TKivHelpLine::Orphan || L.Kind == TKivHelpLine::Shared ||
      L.Kind == TKivHelpLine::Duplicate) {
    TKivHelpResolution R;
    R.Names.push_back(L.Name);
    TKivHelpData *E = EntryOf(Line);
    if (!E || !E->Text) return R;
    if (std::strncmp(E->Text, "->", 2) != 0) {
      R.Entry = E;
      return R;
    }
    // The redirect of this very entry is followed by hand, as a lookup by name could start from
    // another entry of the same name.
    TKivHelpResolution Rest = ResolveHelpEntry(T, E->Text + 2);
    // Back at this entry's name, the way goes round from here.
    auto Back = std::find(Rest.Names.begin(), Rest.Names.end(), L.Name);
    // Take a shared X with "->Y" and a Y with "->X". The lookup of Y passes Y, X, Y; X is found in
    // it, so the names are cut after X, giving X, Y, X, and the result is a cycle without an
    // entry.
    R.Cycle = Rest.Cycle || Back != Rest.Names.end();
    R.Entry = R.Cycle ? nullptr : Rest.Entry;
    R.Names.insert(R.Names.end(), Rest.Names.begin(),
                   Back != Rest.Names.end() ? Back + 1 : Rest.Names.end());
    return R;
  }
  TKivHelpResolution Own = ResolveHelpEntry(T, L.Name);
  // Menu items and other components have no parents to borrow help from, so their own result is
  // final.
  if (Own.Entry || L.Kind != TKivHelpLine::Control) return Own;
  // As help is looked up for a control: its parents up to the form, the first with help.
  auto *C = dynamic_cast<TControl *>(L.Component);
  // In a result taken from a parent, the first name is the parent's and not the line's. Describe
  // and TopicOf recognise borrowed help by that.
  for (TControl *P = C ? C->Parent() : nullptr; P && !Is<TForm>(P); P = P->Parent())
    if (TKivHelpResolution R = ResolveHelpEntry(T, P->Name()); R.Entry) return R;
  // No parent helps either: the control's own result is returned, so that messages show its names
  // and any cycle.
  return Own;
}

std::string TKivHelpDocument::Summary(int Line) const {
  std::string S;
  switch (StateOf(Line)) {
  case TKivHelpState::NoEntry: S = "(no help)"; break;
  case TKivHelpState::NoText: S = "(no text)"; break;
  case TKivHelpState::Empty: S = "(empty text)"; break;
  case TKivHelpState::Redirect: {
    S = FirstLine(TextOf(Line), 60);
    // Entry is null for a cycle as well as for a dead end.
    if (!Resolve(Line).Entry) S += "  (leads nowhere)";
    break;
  }
  case TKivHelpState::Text: S = FirstLine(TextOf(Line), 100); break;
  }
  return S;
}

std::string TKivHelpDocument::Describe(int Line) const {
  const TKivHelpLine &L = LineAt(Line);
  std::string S;
  switch (L.Kind) {
  case TKivHelpLine::Orphan:
    S = L.Name + " names no component of the form: Remove deletes its entry. ";
    break;
  case TKivHelpLine::Shared:
    S = L.Name + " names no component of the form, but a redirect leads to it: a text that "
                 "controls share. ";
    break;
  case TKivHelpLine::Duplicate:
    S = "Another entry of " + L.Name + ", never shown: Remove deletes it. ";
    break;
  case TKivHelpLine::OtherComponent:
    S = L.Name + " is neither a control nor a menu item: only a redirect reaches its entry. ";
    break;
  default: break;
  }
  const TKivHelpResolution R = Resolve(Line);
  // The names passed on the way, such as "A -> B -> C".
  auto Way = [&] {
    std::string W;
    for (const std::string &N : R.Names) W += (W.empty() ? "" : " -> ") + N;
    return W;
  };
  switch (StateOf(Line)) {
  case TKivHelpState::NoEntry:
  case TKivHelpState::NoText:
    S += StateOf(Line) == TKivHelpState::NoEntry ? "No help: the table has no entry for it."
                                                 : "No help: the entry has no text.";
    // The first name differs from the line's only when Resolve found the help at a parent.
    if (R.Entry && !R.Names.empty() && R.Names.front() != L.Name)
      S += " Help shows " + R.Names.front() + "'s help instead.";
    break;
  case TKivHelpState::Empty: S += "An empty text: the popup shows an empty box."; break;
  case TKivHelpState::Redirect:
    if (R.Cycle)
      S += "The redirect goes round (" + Way() + "): no popup shows.";
    else if (!R.Entry)
      S += "The redirect leads nowhere (" + Way() + " has no text): no popup shows.";
    else
      S += "Redirect: shows the help of " + R.Names.back() + " (" + Way() + ").";
    break;
  case TKivHelpState::Text: S += "Its own text."; break;
  }
  if (R.Entry)
    if (int32_t Topic = TopicOf(Line, R); Topic != 0)
      S += " Its last line opens help topic " + std::to_string(Topic) + ".";
  return S;
}

// Font, colour, width and the wording of the last line come from the component, so they are filled
// in even when no help is found; the text then stays unset.
TKivPopupLook TKivHelpDocument::Look(int Line) const {
  TKivPopupLook L;
  const TKivHelpResolution R = Resolve(Line);
  L.Font = HelpPopupFont(FHelp, FKeptFont.get());
  L.Color = FHelp->Color();
  L.MaxWidth = FHelp->MaxWidth();
  L.MoreText = FHelp->MoreText();
  if (!R.Entry) return L;
  L.Text = HelpTextToUtf8(R.Entry->Text, CodePage());
  L.HasMore = TopicOf(Line, R) != 0;
  return L;
}

// Follows the choice ShowHelpFor makes, but only computes the topic. ShowHelpFor stores it in the
// entry, which here would count as an edit and end up in the file.
int32_t TKivHelpDocument::TopicOf(int Line, const TKivHelpResolution &R) const {
  if (!R.Entry) return 0;
  if (R.Entry->ContextId != 0) return R.Entry->ContextId;
  // An entry without a topic takes that of the windowed control it was looked up for: the
  // line's own, or the one around it whose help the line borrows.
  TComponent *For = LineAt(Line).Component;
  // A label without help inside panel P, whose entry has no topic, resolves with P as the first
  // name; P then replaces the label, and a help context of 5 on P gives topic 5. After a redirect
  // the first name is still the line's own, so the line's component stays.
  if (For && !R.Names.empty() && R.Names.front() != For->Name() && FHelp->Owner())
    if (TComponent *Around = FHelp->Owner()->FindComponent(R.Names.front());
        Around && Around->Name() == R.Names.front())
      For = Around;
  // A control without a window, or a line without a component, gives no topic.
  auto *W = dynamic_cast<TWinControl *>(For);
  return W ? W->HelpContext() : 0;
}

// Returns the line's entry, making one without a text where there is none. Callers check their
// input first, because a new entry is already a change to the table.
TKivHelpData *TKivHelpDocument::NeedEntry(int Line) {
  TKivHelpLine &L = LineAt(Line);
  TKivHelpText *T = FHelp->HelpText();
  if (TKivHelpData *E = EntryOf(Line)) return E;
  TKivHelpData *E = TKivHelpData::Create(nullptr);
  if (L.Entry >= 0) {
    // A name stored without an entry: the entry goes into its slot.
    T->SetObjects(L.Entry, E);
  } else {
    T->AddObject(L.Name, E);
    // The entry was added at the end, so the indexes held by the other lines stay right and the
    // list need not be built again.
    L.Entry = T->Count() - 1;
  }
  return E;
}

// False means the text was refused: Error says why and the table is unchanged.
bool TKivHelpDocument::SetText(int Line, std::string_view Utf8, std::string &Error) {
  // The text as shown: its bytes stay, whether or not they all have characters.
  if (const TKivHelpData *E = EntryOf(Line); E && E->Text && Utf8 == TextOf(Line)) return true;
  std::string Bytes;
  char32_t Missing = 0;
  const TCodePage &Page = CodePage();
  // On failure Missing holds the character that the code page lacks, which the message shows both
  // as itself and by its number.
  if (!Page.FromUtf8(Utf8, Bytes, nullptr, &Missing)) {
    std::string Char;
    AppendUtf8(Char, Missing);
    char Code[16];
    std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(Missing));
    Error =
        Format("The text has %s (%s), which a help table cannot store: its texts are in %s",
               {Char, Code,
                Page.IsWestern() ? std::string("the Western code page (cp1252)") : Page.Name()});
    if (Missing == 0xFFFD) Error += "; it stands for bytes that the code page has no character for";
    return false;
  }
  // Entry texts are NUL-terminated, so a NUL inside would cut the text short.
  if (Bytes.find('\0') != std::string::npos) {
    Error = "The text has a NUL character, which a help table cannot store";
    return false;
  }
  // The limit is 65534 bytes; with the terminating NUL that makes 65535, the largest 16-bit
  // length.
  if (Bytes.size() > MaxTextBytes) {
    Error = Format("The text is too long to store: %s bytes, at most %s",
                   {std::to_string(Bytes.size()), std::to_string(MaxTextBytes)});
    return false;
  }
  // From here on nothing is refused. An empty text on a line without an entry does make one,
  // because an empty text shows an empty box while no entry shows nothing.
  TKivHelpData *E = NeedEntry(Line);
  if (E->Text && Bytes == E->Text) return true;
  E->SetText(Bytes.c_str());
  return true;
}

// The entry stays with its context id; only the text goes. Remove takes out the whole entry.
void TKivHelpDocument::SetNoText(int Line) {
  TKivHelpData *E = EntryOf(Line);
  if (!E) return;
  E->SetText(nullptr);
}

// Blanks and tabs around the number are dropped. Id is written only on success.
bool TKivHelpDocument::ParseContextId(std::string_view Text, int32_t &Id, std::string &Error) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  int64_t V = 0;
  // Ten characters are enough for 2147483647, and even 9999999999 fits the 64-bit sum, so the
  // comparison with the maximum below cannot be fooled by overflow. Signs and an empty text are
  // refused.
  bool Ok = !Text.empty() && Text.size() <= 10;
  for (char C : Text) {
    if (C < '0' || C > '9') Ok = false;
    if (Ok) V = V * 10 + (C - '0');
  }
  if (!Ok || V > MaxContextId) {
    Error = Format("The context id must be a whole number from 0 to %s, not '%s'",
                   {std::to_string(MaxContextId), std::string(Text)});
    return false;
  }
  Id = static_cast<int32_t>(V);
  return true;
}

bool TKivHelpDocument::SetContextId(int Line, std::string_view Text, std::string &Error) {
  int32_t Id = 0;
  if (!ParseContextId(Text, Id, Error)) return false;
  // A missing entry already reads as 0, so none is made just to hold that.
  if (!EntryOf(Line) && Id == 0) return true; // nothing to keep
  NeedEntry(Line)->ContextId = Id;
  return true;
}

void TKivHelpDocument::Remove(int Line) {
  const TKivHelpLine &L = LineAt(Line);
  if (L.Entry < 0) return;
  // Deleting moves the later entries down by one, so every line is built anew. L refers to an
  // element of the old list and must not be used after that.
  FHelp->HelpText()->Delete(L.Entry);
  BuildLines();
}

// Tries the file named by the form's HelpFile value, then the form's own name with .hlp, and
// returns the first that exists, or an empty string. For forms/main.dfm with HelpFile "app.hlp"
// that is forms/app.hlp, then forms/main.hlp.
std::string TKivHelpDocument::FindHelpFile() const {
  namespace fs = std::filesystem;
  const fs::path Form(FFileName);
  std::vector<fs::path> Candidates;
  // A form of a later platform may name it; a string value, in the binary form's bytes.
  for (const TKeptValue &V : FKept.Root.Values) {
    if (!SameText(V.Name, "HelpFile")) continue;
    try {
      TValueReader R(reinterpret_cast<const uint8_t *>(V.Value.data()), V.Value.size());
      const TValueType T = R.ReadValue();
      if (T == TValueType::vaString || T == TValueType::vaUTF8String)
        if (fs::path Named(R.ReadTextData(T)); !Named.empty())
          Candidates.push_back(Named.is_absolute() ? Named : Form.parent_path() / Named);
    } catch (const Exception &) {
      // Not a string: it names nothing.
    }
  }
  Candidates.push_back(fs::path(Form).replace_extension(".hlp"));
  // With an error code to fill, a path that cannot be examined counts as no file instead of
  // throwing.
  std::error_code Error;
  for (const fs::path &P : Candidates)
    if (fs::is_regular_file(P, Error)) return P.string();
  return {};
}

void TKivHelpDocument::UseHelpFile(const std::string &Path) {
  if (Path.empty()) {
    FHelpFile = nullptr;
    FHelpFileName.clear();
    return;
  }
  // Loaded into a new object first, so that a file that does not read leaves the help file in use
  // as it was.
  auto File = std::make_shared<THelpFile>();
  File->LoadFromFile(Path);
  FHelpFile = std::move(File);
  FHelpFileName = Path;
}

std::vector<THelpFinding> TKivHelpDocument::Check() const {
  if (!FHelp || !FHelp->Owner()) return {};
  return CheckHelp(FHelp->Owner(), FHelp, FHelpFile.get(), &FKept, FComponentName);
}

// Compares contents and keeps no flag, so an edit that is taken back leaves the document
// unmodified.
bool TKivHelpDocument::Modified() const {
  return FHelp && !SameHelpTable(*FHelp->HelpText(), FSaved);
}

// Compares the bytes, not the file's time: a file written again with the same contents has not
// changed.
bool TKivHelpDocument::ChangedOnDisk() const {
  try {
    return ReadFileBytes(FFileName, MaxFormFileSize) != FBytes;
  } catch (const EStreamError &) {
    return true; // gone, or no longer a form that could be opened
  }
}

// Without Overwrite, a file that changed since it was read is left alone and the result tells the
// caller so. A failed write throws.
TKivHelpDocument::TSaveResult TKivHelpDocument::Save(bool Overwrite) {
  if (!Overwrite && ChangedOnDisk()) return NotSavedChangedOnDisk;
  CopyHelpTable(*FHelp->HelpText(), *FTables->Table(FTableIndex));
  std::string New = FTables->Description();
  // If this throws, FBytes and FSaved still describe the old file, so the document stays modified
  // and can be saved again.
  WriteReplacing(FFileName, New);
  // What the file holds now is what the next save changes.
  FTables = std::make_unique<TFormHelpTables>(New);
  FTables->SetFallbackCodePage(FFallback);
  FBytes = std::move(New);
  CopyHelpTable(*FHelp->HelpText(), FSaved);
  FLastRead = SavedHere;
  return Saved;
}

// Reads the file again and drops unsaved edits. The new document is read and its component chosen
// before anything here changes, so a file that no longer reads, or has lost the component, throws
// and leaves this one as it was.
void TKivHelpDocument::Reload() {
  TKivHelpDocument Fresh(FFileName, FFallback);
  Fresh.Choose(FComponentName);
  // Everything read goes together: the lines and the font point into the components read.
  std::swap(FBytes, Fresh.FBytes);
  std::swap(FBinary, Fresh.FBinary);
  std::swap(FKept, Fresh.FKept);
  // After the swaps Fresh owns the old tree and frees it on return, so pointers to components or
  // entries taken before the reload are no longer valid.
  std::swap(FRoot, Fresh.FRoot);
  std::swap(FHelp, Fresh.FHelp);
  std::swap(FTables, Fresh.FTables);
  std::swap(FTableIndex, Fresh.FTableIndex);
  std::swap(FLines, Fresh.FLines);
  std::swap(FKeptFont, Fresh.FKeptFont);
  CopyHelpTable(*FHelp->HelpText(), FSaved);
  FLastRead = Reloaded;
}

} // namespace kiv
