#include <kiv/helpfiles/helpcheck.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <kiv/core/generic.h>
#include <kiv/core/helpfile.h>
#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/helpfiles/helpcomponents.h>
#include <kiv/ui/canvas.h>
#include <kiv/winapi/windows.h>

namespace kiv {

namespace {
// How a name resolves in a table, as the component looks it up.
struct TResolved {
  enum { Found, NoEntry, NoText, Dangles, DanglesNoText, Cycle } Kind = NoEntry;
  int Entry = -1;                // the entry found
  std::string Target;            // the name a redirect led to that has nothing
  std::vector<std::string> Path; // the names looked up, in order
};

const TKivHelpData *EntryOf(const TKivHelpText &T, int I) {
  TObject *O = T.Objects(I);
  return Is<TKivHelpData>(O) ? static_cast<const TKivHelpData *>(O) : nullptr;
}

bool IsRedirect(const TKivHelpData *E) {
  return E && E->Text && std::strncmp(E->Text, "->", 2) == 0;
}

// The table's names, each with the first of its entries that has a text (-1 for none), so that
// a name is looked up at the same cost however long the table is.
class TTableIndex {
public:
  explicit TTableIndex(const TKivHelpText &T) {
    for (int J = 0; J < T.Count(); ++J) {
      auto [It, New] = FFirst.try_emplace(T.Strings(J), -1);
      if (const TKivHelpData *E = EntryOf(T, J); It->second < 0 && E && E->Text) It->second = J;
    }
  }
  // The first entry of that name with a text, -1 for none; Named tells whether any has the name.
  int Lookup(const std::string &Name, bool &Named) const {
    auto It = FFirst.find(Name);
    Named = It != FFirst.end();
    return Named ? It->second : -1;
  }

private:
  std::unordered_map<std::string, int> FFirst;
};

// Looks up the last of Path, following redirects; Path holds the names looked up already.
TResolved Resolve(const TKivHelpText &T, const TTableIndex &Index, std::vector<std::string> Path) {
  TResolved R;
  R.Path = std::move(Path);
  std::unordered_set<std::string> Seen(R.Path.begin(), R.Path.end());
  for (;;) {
    bool Named;
    int J = Index.Lookup(R.Path.back(), Named);
    if (J < 0) {
      if (R.Path.size() == 1)
        R.Kind = Named ? TResolved::NoText : TResolved::NoEntry;
      else
        R.Kind = Named ? TResolved::DanglesNoText : TResolved::Dangles;
      R.Target = R.Path.back();
      return R;
    }
    const TKivHelpData *E = EntryOf(T, J);
    if (!IsRedirect(E)) {
      R.Kind = TResolved::Found;
      R.Entry = J;
      return R;
    }
    std::string Next = E->Text + 2;
    bool Cycle = !Seen.insert(Next).second;
    R.Path.push_back(std::move(Next));
    if (Cycle) {
      R.Kind = TResolved::Cycle;
      return R;
    }
  }
}

std::string Joined(const std::vector<std::string> &Names) {
  std::string Out;
  for (const std::string &N : Names) Out += (Out.empty() ? "" : " -> ") + N;
  return Out;
}

// Every component of the form, its frames' own included, in the order they were made.
void Collect(TComponent *Owner, std::vector<TComponent *> &Out) {
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    Out.push_back(Owner->Components(I));
    Collect(Owner->Components(I), Out);
  }
}

void Enclosures(const TKeptObject &K, std::unordered_map<TComponent *, TComponent *> &Around,
                std::unordered_map<const TComponent *, const TKeptObject *> &Kept) {
  if (K.Component) Kept.try_emplace(K.Component, &K);
  for (const auto &C : K.Children) {
    if (C->Component) Around[C->Component] = K.Component;
    Enclosures(*C, Around, Kept);
  }
}

// Which control lies within which: the description's nesting, or the controls' parents.
std::vector<THelpFinding> Check(TComponent *Form, TKivHelp *Help, const THelpFile *HelpFile,
                                const THelpNesting *Nesting, std::string_view TableName) {
  std::vector<THelpFinding> Out;
  const TKivHelpText &T = *Help->HelpText();
  const std::string Table = TableName.empty() ? Help->Name() : std::string(TableName);
  auto Add = [&](bool Error, std::string Control, int Entry, std::string Message) {
    Out.push_back({Error, Table, std::move(Control), Entry, std::move(Message)});
  };
  std::vector<TComponent *> All;
  Collect(Form, All);
  auto Enclosing = [&](TComponent *C) -> TComponent * {
    return Nesting ? Nesting->Enclosing(C) : C->GetParentComponent();
  };
  std::set<std::string> Names;
  for (TComponent *C : All)
    if (!C->Name().empty()) Names.insert(C->Name());
  // Each name in ASCII lower case, with the first (in order) of the names it stands for.
  auto Lower = [](std::string S) {
    for (char &Ch : S)
      if (Ch >= 'A' && Ch <= 'Z') Ch = static_cast<char>(Ch - 'A' + 'a');
    return S;
  };
  std::unordered_map<std::string, const std::string *> ByLower;
  for (const std::string &N : Names) ByLower.try_emplace(Lower(N), &N);
  const TTableIndex Index(T);
  auto NoTopic = [&](int32_t Context) { return HelpFile && !HelpFile->FindTopic(Context); };

  // The names that redirects lead to: an entry of a shared text need not name a component.
  std::set<std::string> Targets;
  for (int I = 0; I < T.Count(); ++I)
    if (const TKivHelpData *E = EntryOf(T, I); IsRedirect(E)) Targets.insert(E->Text + 2);

  for (int I = 0; I < T.Count(); ++I) {
    const std::string &Name = T.Strings(I);
    const TKivHelpData *E = EntryOf(T, I);
    if (!Names.count(Name) && !Targets.count(Name)) {
      std::string Message = "no component of the form has this name";
      if (auto It = ByLower.find(Lower(Name)); It != ByLower.end())
        Message += "; " + *It->second + " differs from it in letter case only";
      Add(true, Name, I, Message);
    }
    std::string Shown;
    size_t BadAt = 0;
    if (E && E->Text && !E->Utf8 && !T.CodePage().ToUtf8(E->Text, Shown, &BadAt))
      Add(true, Name, I,
          "its text has bytes that its code page, " + T.CodePage().Name() +
              ", has no character for, at byte " + std::to_string(BadAt) +
              " (the popup shows U+FFFD for them)");
    if (IsRedirect(E)) {
      // This entry's own redirect, whether or not an earlier entry of its name comes first.
      std::string Target = E->Text + 2;
      TResolved R = Resolve(T, Index, {Name, Target});
      std::string Chain = R.Path.size() > 2 ? " (" + Joined(R.Path) + ")" : "";
      if (Target == Name)
        Add(true, Name, I, "redirects to itself");
      else if (R.Kind == TResolved::Dangles)
        Add(true, Name, I, "redirects to " + R.Target + ", which has no entry" + Chain);
      else if (R.Kind == TResolved::DanglesNoText)
        Add(true, Name, I, "redirects to " + R.Target + ", whose entry has no text" + Chain);
      else if (R.Kind == TResolved::Cycle)
        Add(true, Name, I, "redirects in a cycle: " + Joined(R.Path));
    } else if (E && E->Text && E->ContextId != 0 && NoTopic(E->ContextId)) {
      Add(true, Name, I,
          "context id " + std::to_string(E->ContextId) + " has no topic in the help file");
    }
  }

  // The form's last help component supplies the table that every control's help comes from.
  TKivHelp *Used = nullptr;
  for (int I = 0; I < Form->ComponentCount(); ++I)
    if (Is<TKivHelp>(Form->Components(I))) Used = static_cast<TKivHelp *>(Form->Components(I));
  if (Used && Used != Help) {
    Add(false, Help->Name(), -1,
        "the form never uses this table: its help comes from its last help component, " +
            Used->Name());
    return Out;
  }
  std::set<std::pair<TComponent *, int32_t>> Contexts; // reported already
  // The entry each name finds in the end, -1 for none, once for every control that asks.
  std::unordered_map<std::string, int> Found;
  auto EntryFound = [&](const std::string &Name) {
    auto [It, New] = Found.try_emplace(Name, -1);
    if (New) {
      TResolved R = Resolve(T, Index, {Name});
      if (R.Kind == TResolved::Found) It->second = R.Entry;
    }
    return It->second;
  };
  // The popups' "more" lines, measured as the popup measures them, each entry's once.
  std::set<int> Measured;
  std::unique_ptr<TFont> KeptFont =
      Nesting ? KeptFontOf(Nesting->KeptOf(Help->Owner()), Help->Owner()) : nullptr;
  auto MoreCut = [&](const TKivHelpData *E) {
    TKivPopupLook Look;
    Look.Text = HelpTextToUtf8(E->Text, T.CodePage());
    Look.Font = HelpPopupFont(Help, KeptFont.get());
    Look.MaxWidth = Help->MaxWidth();
    Look.MoreText = Help->MoreText();
    Look.HasMore = true;
    TCanvas Canvas;
    HDC DC = CreateCompatibleDC(nullptr);
    Canvas.SetHandle(DC);
    const int Cut = HelpPopupMoreCut(&Canvas, Look);
    Canvas.SetHandle(nullptr);
    DeleteDC(DC);
    return Cut;
  };
  for (TComponent *C : All) {
    if (!Is<TControl>(C) || C->Name().empty()) continue;
    // Up through the controls around it, as help is looked up, to below the form.
    bool Helped = false;
    for (TComponent *At = C; At && At != Form && !Helped; At = Enclosing(At)) {
      int Entry = EntryFound(At->Name());
      if (Entry < 0) continue;
      Helped = true;
      // An entry of id 0 takes the control's own help context.
      const TKivHelpData *E = EntryOf(T, Entry);
      int32_t Topic = E->ContextId;
      if (Topic == 0 && Is<TWinControl>(At)) {
        Topic = static_cast<TWinControl *>(At)->HelpContext();
        if (Topic != 0 && NoTopic(Topic) && Contexts.insert({At, Topic}).second)
          Add(true, At->Name(), Entry,
              "its HelpContext " + std::to_string(Topic) + " has no topic in the help file");
      }
      if (Topic != 0 && Measured.insert(Entry).second)
        if (const int Cut = MoreCut(E); Cut > 0)
          Add(false, T.Strings(Entry), Entry,
              "its popup cuts " + std::to_string(Cut) +
                  " pixels off its \"more\" line: a longer text shows it whole");
    }
    if (!Helped)
      Add(false, C->Name(), -1, "gets no help, neither its own nor from a control around it");
  }
  return Out;
}

} // namespace

THelpNesting::THelpNesting(const TKeptDescription &Kept) {
  Enclosures(Kept.Root, FAround, FKept);
}

TComponent *THelpNesting::Enclosing(TComponent *C) const {
  auto It = FAround.find(C);
  return It == FAround.end() ? nullptr : It->second;
}

const TKeptObject *THelpNesting::KeptOf(const TComponent *C) const {
  auto It = FKept.find(C);
  return It == FKept.end() ? nullptr : It->second;
}

std::vector<THelpFinding> CheckHelp(TComponent *Form, TKivHelp *Help, const THelpFile *HelpFile,
                                    const TKeptDescription *Kept, std::string_view TableName) {
  if (!Kept) return Check(Form, Help, HelpFile, nullptr, TableName);
  const THelpNesting Nesting(*Kept);
  return Check(Form, Help, HelpFile, &Nesting, TableName);
}

std::vector<THelpFinding> CheckHelp(TComponent *Form, TKivHelp *Help, const THelpFile *HelpFile,
                                    const THelpNesting &Nesting, std::string_view TableName) {
  return Check(Form, Help, HelpFile, &Nesting, TableName);
}

std::string FormatHelpFinding(std::string_view File, const THelpFinding &F) {
  std::string Out(File);
  Out += ": " + F.Component + ": " + F.Control + (F.Error ? ": error: " : ": note: ") + F.Message;
  return Out;
}

} // namespace kiv
