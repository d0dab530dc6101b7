#include <kiv/helpfiles/formhelptables.h>

#include <algorithm>
#include <cstring>

#include <kiv/core/charsets.h>
#include <kiv/core/classicform.h>
#include <kiv/core/formencoding.h>
#include <kiv/core/streams.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>
#include <kiv/help/kivhelp.h>

namespace kiv {

namespace {
constexpr std::string_view StringsProp = "HelpText.Strings";
constexpr std::string_view DataProp = "HelpText.HelpData";
constexpr std::string_view CodePageProp = "CodePage";
constexpr int MaxObjectDepth = 64; // as deep as the text form lets objects nest

const TKivHelpData *EntryOf(const TKivHelpText &T, int I) {
  TObject *O = T.Objects(I);
  return Is<TKivHelpData>(O) ? static_cast<const TKivHelpData *>(O) : nullptr;
}

bool SameNames(const TKivHelpText &A, const TKivHelpText &B) {
  if (A.Count() != B.Count()) return false;
  for (int I = 0; I < A.Count(); ++I)
    if (A.Strings(I) != B.Strings(I)) return false;
  return true;
}

std::string Contents(TMemoryStream &S) {
  return {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())};
}
} // namespace

bool SameHelpTable(const TKivHelpText &A, const TKivHelpText &B) {
  if (!SameNames(A, B)) return false;
  for (int I = 0; I < A.Count(); ++I) {
    const TKivHelpData *X = EntryOf(A, I), *Y = EntryOf(B, I);
    if (!X || !Y) {
      if (X != Y) return false;
      continue;
    }
    if (X->ReservedWord != Y->ReservedWord || X->ReservedByte != Y->ReservedByte ||
        X->ContextId != Y->ContextId || !X->Text != !Y->Text ||
        (X->Text && std::strcmp(X->Text, Y->Text) != 0))
      return false;
  }
  return true;
}

void CopyHelpTable(const TKivHelpText &Source, TKivHelpText &Dest) {
  if (&Source == &Dest) return;
  // The copies first: running out of memory leaves Dest as it was.
  std::vector<std::unique_ptr<TKivHelpData>> Entries;
  for (int I = 0; I < Source.Count(); ++I) {
    Entries.emplace_back();
    if (const TKivHelpData *From = EntryOf(Source, I)) {
      Entries.back().reset(TKivHelpData::CreateCopy(From));
      Entries.back()->ReservedWord = From->ReservedWord;
    }
  }
  Dest.BeginUpdate();
  Dest.Clear();
  for (int I = 0; I < Source.Count(); ++I) Dest.AddObject(Source.Strings(I), Entries[I].release());
  Dest.EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// A property of the description: where it lies in the binary form, name to end of value, and
// where its value starts.
struct TProperty {
  size_t Begin, ValueAt, End;
  bool Strings; // HelpText.Strings, else HelpText.HelpData
};

struct TFormHelpTables::TComponentInfo {
  std::string ClassName, Name, Path;
  size_t InsertAt = 0;     // binary: where its properties begin
  size_t TextInsertAt = 0; // text: its first property, else its first child, else its 'end'
  bool InsertBeforeEnd = false;
  std::vector<TProperty> Props; // its HelpText properties, in order
  std::vector<TProperty> CodePageProps;
  std::string StoredCodePage, CodePage; // as described, and as set since
  std::unique_ptr<TKivHelpText> Stored, Table;
};

// Replace [Begin, End) of the description with Text; offsets into the description's bytes.
struct TFormHelpTables::TEdit {
  size_t Begin, End;
  std::string Text;
};

TFormHelpTables::TFormHelpTables(std::string Description) : FDescription(std::move(Description)) {
  Scan();
}

TFormHelpTables::~TFormHelpTables() = default;

const std::string &TFormHelpTables::Name(int Index) const {
  return FComponents.at(static_cast<size_t>(Index))->Path;
}

const std::string &TFormHelpTables::ClassName(int Index) const {
  return FComponents.at(static_cast<size_t>(Index))->ClassName;
}

const std::string &TFormHelpTables::ComponentName(int Index) const {
  return FComponents.at(static_cast<size_t>(Index))->Name;
}

TKivHelpText *TFormHelpTables::Table(int Index) const {
  return FComponents.at(static_cast<size_t>(Index))->Table.get();
}

const std::string &TFormHelpTables::CodePage(int Index) const {
  return FComponents.at(static_cast<size_t>(Index))->CodePage;
}

void TFormHelpTables::SetCodePage(int Index, std::string_view Name) {
  TComponentInfo &C = *FComponents.at(static_cast<size_t>(Index));
  C.Table->SetCodePage(Name.empty() ? FFallback : TCodePage(Name));
  C.CodePage = Name;
}

void TFormHelpTables::SetFallbackCodePage(const TCodePage &CodePage) {
  FFallback = CodePage;
  for (const auto &C : FComponents)
    if (C->CodePage.empty()) C->Table->SetCodePage(FFallback);
}

int TFormHelpTables::IndexOf(std::string_view Name) const {
  // Made at the first look-up, so that naming every table costs as much as the tables.
  if (FByPath.empty() && !FComponents.empty()) {
    for (size_t I = 0; I < FComponents.size(); ++I) {
      const auto Index = static_cast<int>(I);
      const std::string &Path = FComponents[I]->Path;
      FByPath.try_emplace(Path, Index);
      // The path below the form, or the component's name alone, where it names one table only.
      size_t Slash = Path.find('/');
      std::string_view Below = Slash == std::string::npos
                                   ? std::string_view()
                                   : std::string_view(Path).substr(Slash + 1);
      for (std::string_view Short : {Below, std::string_view(FComponents[I]->Name)}) {
        if (Slash == std::string::npos && Short.data() == Below.data()) continue;
        auto [It, New] = FByShortName.try_emplace(std::string(Short), Index);
        if (!New && It->second != Index) It->second = AmbiguousName;
      }
    }
  }
  if (auto It = FByPath.find(std::string(Name)); It != FByPath.end()) return It->second;
  auto It = FByShortName.find(std::string(Name));
  return It == FByShortName.end() ? NoTable : It->second;
}

void TFormHelpTables::Scan() {
  const auto *Bytes = reinterpret_cast<const uint8_t *>(FDescription.data());
  TStreamOriginalFormat Format = TestStreamFormat(Bytes, FDescription.size());
  FBinary = Format == TStreamOriginalFormat::sofBinary;
  FClassic = Format == TStreamOriginalFormat::sofClassic;
  if (FBinary) {
    FBinaryForm = FDescription;
  } else if (FClassic) {
    // Read in our form, changed in the description's own bytes.
    FBinary = true;
    TMemoryStream Out;
    FCodePage.emplace();
    ClassicToBinary(Bytes, FDescription.size(), &Out, &FOffsets, &*FCodePage);
    FBinaryForm = Contents(Out);
    TClassicHeader Header;
    size_t HeaderSize;
    if (ReadClassicHeader(Bytes, FDescription.size(), Header, &HeaderSize))
      FClassicStart = HeaderSize;
  } else {
    // A UTF-16 description is changed as its UTF-8 form and written back in UTF-16: the
    // conversion is lossless both ways, so every other byte stays as it was.
    TTextFormEncoding Encoding = TextFormEncoding(FDescription);
    if (Encoding == TTextFormEncoding::Utf16LE || Encoding == TTextFormEncoding::Utf16BE) {
      FUtf16 = Encoding;
      FDescription = "\xEF\xBB\xBF" + TextFormToUtf8(std::move(FDescription));
    }
    if (FDescription.starts_with("\xEF\xBB\xBF")) FBom = 3;
    if (TextFormEncoding(FDescription) == TTextFormEncoding::CodePage)
      FCodePage = TextFormCodePage(FDescription);
    FText = TextFormToUtf8(FDescription);
    // New lines end as the first line does: CR LF, LF or a lone CR.
    if (size_t Nl = FDescription.find_first_of("\r\n"); Nl != std::string::npos)
      FNewLine = FDescription[Nl] == '\n'                                       ? "\n"
                 : Nl + 1 < FDescription.size() && FDescription[Nl + 1] == '\n' ? "\r\n"
                                                                                : "\r";
    TCustomMemoryStream In(FDescription.data(), static_cast<int64_t>(FDescription.size()));
    TMemoryStream Out;
    TTextLines Lines;
    ObjectTextToBinary(&In, &Out, &Lines);
    FBinaryForm = Contents(Out);
    FSpans = std::move(Lines.Spans);
    for (const auto &M : Lines.Marks) FMarkAt.push_back(M.first);
  }
  TValueReader In(reinterpret_cast<const uint8_t *>(FBinaryForm.data()), FBinaryForm.size());
  if (FClassic) In.MapOffsets(&FOffsets);
  In.ReadSignature();
  ScanObject(In, 0, {});
  if (!In.AtEnd()) In.Error("data after the end of the description");
}

namespace {
// The help component's class, or a registered class derived from it.
bool IsHelpClass(std::string_view ClassName) {
  if (SameText(ClassName, "TKivHelp")) return true;
  TClass C = GetClass(ClassName);
  return C && C->InheritsFrom(TKivHelp::StaticClass());
}
} // namespace

void TFormHelpTables::ScanObject(TValueReader &In, int Depth, const std::string &Owner) {
  if (Depth > MaxObjectDepth) In.Error("objects nested too deeply");
  size_t ObjectAt = In.Position();
  int32_t Position;
  uint8_t Flags = In.ReadObjectPrefix(Position);
  auto C = std::make_unique<TComponentInfo>();
  C->ClassName = std::string(In.ReadShortStr());
  bool Help = IsHelpClass(C->ClassName);
  C->Name = std::string(In.ReadShortStr());
  C->Path = Depth == 0 ? C->Name : Owner + "/" + C->Name;
  // The form owns what its description holds and a frame what is inside it, whatever parents
  // the controls have.
  const std::string &ChildOwner = Depth == 0 || (Flags & ffInline) ? C->Path : Owner;
  C->InsertAt = In.Position();
  // Where a first property goes in the text: before whatever comes first inside the object.
  auto SpanAt = [&](size_t BinaryAt) -> const std::pair<size_t, size_t> & {
    auto It = std::lower_bound(FMarkAt.begin(), FMarkAt.end(), BinaryAt);
    return FSpans[static_cast<size_t>(It - FMarkAt.begin())];
  };
  if (!FBinary) {
    if (!In.NextIsEnd())
      C->TextInsertAt = SpanAt(In.Position()).first;
    else if (In.Position() + 1 < FBinaryForm.size() && FBinaryForm[In.Position() + 1] != 0)
      C->TextInsertAt = SpanAt(In.Position() + 1).first;
    else {
      C->TextInsertAt = SpanAt(ObjectAt).second - 3; // its 'end'
      C->InsertBeforeEnd = true;
    }
  }
  while (!In.NextIsEnd()) {
    size_t Begin = In.Position();
    std::string_view Prop = In.ReadShortStr();
    bool Strings = SameText(Prop, StringsProp);
    bool Data = !Strings && SameText(Prop, DataProp);
    bool CodePage = SameText(Prop, CodePageProp);
    size_t ValueAt = In.Position();
    In.SkipValue();
    if (Strings || Data) C->Props.push_back({Begin, ValueAt, In.Position(), Strings});
    if (CodePage) C->CodePageProps.push_back({Begin, ValueAt, In.Position(), false});
  }
  In.ReadEnd();
  // A class of another program holds a table where it stores one, as the component does.
  Help = Help || !C->Props.empty();
  if (Help) {
    // The table as reading the component makes it: each property in turn, a list of names
    // replacing the names and entries before it.
    C->Stored = std::make_unique<TKivHelpText>();
    TValueReader Value(reinterpret_cast<const uint8_t *>(FBinaryForm.data()), FBinaryForm.size());
    if (FClassic) Value.MapOffsets(&FOffsets);
    for (const TProperty &P : C->Props) {
      Value.Seek(P.ValueAt);
      std::string Where = C->Path + ": " + std::string(P.Strings ? StringsProp : DataProp);
      if (P.Strings) {
        if (Value.ReadValue() != TValueType::vaList)
          throw EReadError(Where + ": not a list of strings");
        C->Stored->Clear();
        while (Value.NextValue() != TValueType::vaNull) {
          TValueType T = Value.ReadValue();
          if (T != TValueType::vaString && T != TValueType::vaUTF8String)
            throw EReadError(Where + ": not a list of strings");
          C->Stored->Add(Value.ReadTextData(T));
        }
      } else {
        if (Value.ReadValue() != TValueType::vaBinary)
          throw EReadError(Where + ": not a binary value");
        std::span<const uint8_t> Block = Value.ReadBinaryData();
        TCustomMemoryStream View(Block.data(), static_cast<int64_t>(Block.size()));
        try {
          C->Stored->ReadHelpData(&View);
        } catch (const Exception &E) {
          throw EReadError(Where + ": " + E.Message());
        }
      }
    }
    C->Table = std::make_unique<TKivHelpText>();
    CopyHelpTable(*C->Stored, *C->Table);
    // The last one counts, as for the component.
    if (!C->CodePageProps.empty()) {
      const std::string Where = C->Path + ": " + std::string(CodePageProp);
      Value.Seek(C->CodePageProps.back().ValueAt);
      TValueType T = Value.ReadValue();
      if (T != TValueType::vaString && T != TValueType::vaUTF8String)
        throw EReadError(Where + ": not a string");
      C->StoredCodePage = C->CodePage = Value.ReadTextData(T);
      try {
        if (!C->CodePage.empty()) C->Table->SetCodePage(TCodePage(C->CodePage));
      } catch (const Exception &E) {
        throw EReadError(Where + ": " + E.Message());
      }
    }
    FComponents.push_back(std::move(C));
  }
  while (!In.NextIsEnd()) ScanObject(In, Depth + 1, ChildOwner);
  In.ReadEnd();
}

// The offset At of a token in our binary form as the offset of that token in a classic
// description.
size_t TFormHelpTables::ClassicOffset(size_t At) const {
  auto It = std::lower_bound(FOffsets.begin(), FOffsets.end(), std::pair(At, size_t{0}));
  if (It == FOffsets.end() || It->first != At)
    throw EWriteError("A help table's place that the classic description does not have");
  return It->second;
}

// The text offset At as an offset into the description's bytes.
size_t TFormHelpTables::FileOffset(size_t At) const {
  if (!FCodePage) return FBom + At;
  if (!FCodePage->IsWestern()) {
    // As many bytes as the characters before At take in the code page they were read in.
    std::string Bytes;
    if (!FCodePage->FromUtf8(std::string_view(FText).substr(0, At), Bytes))
      throw EWriteError("A help table's place that the description's code page cannot give back");
    return FBom + Bytes.size();
  }
  // Read as the Western code page: one byte for each character.
  size_t Chars = 0;
  for (size_t I = 0; I < At; ++I)
    if ((static_cast<uint8_t>(FText[I]) & 0xC0) != 0x80) ++Chars;
  return FBom + Chars;
}

// The length of the blanks that begin the text's line through At.
size_t TFormHelpTables::TextIndent(size_t At) const {
  size_t Start = FText.find_last_of("\r\n", At == 0 ? 0 : At - 1);
  Start = Start == std::string::npos || At == 0 ? 0 : Start + 1;
  size_t End = Start;
  while (End < FText.size() && (FText[End] == ' ' || FText[End] == '\t')) ++End;
  return End - Start;
}

// The property as the text form writes it, its first line without indentation and the lines
// after it indented by Indent and the text writer's step.
std::string TFormHelpTables::PropertyText(std::string_view Name, const std::string &Value,
                                          const std::string &Pad) const {
  TMemoryStream Object;
  TValueWriter W(&Object);
  W.WriteSignature();
  W.WriteShortStr("TKivHelp");
  W.WriteShortStr("X");
  W.WriteShortStr(Name);
  W.WriteRaw({reinterpret_cast<const uint8_t *>(Value.data()), Value.size()});
  W.WriteEnd();
  W.WriteEnd();
  Object.SetPosition(0);
  TMemoryStream Text;
  ObjectBinaryToText(&Object, &Text);
  std::string All = Contents(Text);
  // "object X: TKivHelp\n  Name = ...\n    ...\nend\n": the lines between, two blanks in.
  size_t From = All.find('\n') + 1, To = All.rfind("end");
  std::string Out;
  for (size_t At = From; At < To;) {
    size_t Nl = All.find('\n', At);
    if (At != From) Out += FNewLine + Pad;
    Out.append(All, At + 2, Nl - At - 2);
    At = Nl + 1;
  }
  return Out;
}

void TFormHelpTables::AddEdits(const TComponentInfo &C, std::vector<TEdit> &Edits) const {
  const TKivHelpText &T = *C.Table;
  const bool TableChanged = !SameHelpTable(T, *C.Stored);
  std::string CodePage = C.CodePage;
  if (CodePage.empty() && TableChanged && !FFallback.IsWestern()) CodePage = FFallback.Name();
  if (!TableChanged && CodePage == C.StoredCodePage) return;
  // A text that would be stored cut is refused with the entry that has it.
  for (int I = 0; I < T.Count(); ++I)
    if (const TKivHelpData *E = EntryOf(T, I); E && E->Text && std::strlen(E->Text) >= 0xFFFF)
      throw EWriteError(Format(
          "%s, entry %s (%s): help text of %s bytes, too long to store "
          "(at most 65534)",
          {C.Path, std::to_string(I + 1), T.Strings(I), std::to_string(std::strlen(E->Text))}));
  // The values as the component writes them: the names when there are any, the entries always.
  std::string Names, Data;
  {
    TMemoryStream S;
    TValueWriter W(&S);
    W.WriteValue(TValueType::vaList);
    for (int I = 0; I < T.Count(); ++I) W.WriteText(T.Strings(I));
    W.WriteValue(TValueType::vaNull);
    Names = Contents(S);
    TMemoryStream Block;
    try {
      const_cast<TKivHelpText &>(T).WriteHelpData(&Block);
    } catch (const Exception &E) {
      throw EWriteError(C.Path + ": " + E.Message());
    }
    TMemoryStream V;
    TValueWriter(&V).WriteBinary({Block.Memory(), static_cast<size_t>(Block.Size())});
    Data = Contents(V);
  }
  bool KeepNames = SameNames(T, *C.Stored);
  bool HasNames = T.Count() > 0;

  // Where a property lies: in the binary form, or for a text description in its text.
  auto Span = [&](const TProperty &P) -> std::pair<size_t, size_t> {
    if (FBinary) return {P.Begin, P.End};
    auto It = std::lower_bound(FMarkAt.begin(), FMarkAt.end(), P.Begin);
    return FSpans[static_cast<size_t>(It - FMarkAt.begin())];
  };
  // The blanks that begin the text's line through At.
  auto Blanks = [&](size_t At) {
    size_t Start = At == 0 ? std::string::npos : FText.find_last_of("\r\n", At - 1);
    Start = Start == std::string::npos ? 0 : Start + 1;
    return FText.substr(Start, TextIndent(At));
  };
  auto Render = [&](std::string_view Name, const std::string &Value, const std::string &Pad) {
    if (FBinary)
      return std::string(1, static_cast<char>(Name.size()))
          .append(Name)
          .append(FClassic ? ClassicValue(Value, *FCodePage) : Value);
    return PropertyText(Name, Value, Pad);
  };
  auto Add = [&](size_t Begin, size_t End, std::string Text) {
    if (!FBinary) Begin = FileOffset(Begin), End = FileOffset(End);
    if (FClassic) Begin = ClassicOffset(Begin), End = ClassicOffset(End);
    Edits.push_back({Begin, End, std::move(Text)});
  };
  auto Replace = [&](const TProperty &P, std::string_view Name, const std::string &Value) {
    auto [B, E] = Span(P);
    Add(B, E, Render(Name, Value, FBinary ? "" : Blanks(B)));
  };
  auto InsertAfter = [&](const TProperty &P, std::string_view Name, const std::string &Value) {
    auto [B, E] = Span(P);
    if (FBinary) return Add(E, E, Render(Name, Value, ""));
    Add(E, E, FNewLine + Blanks(B) + Render(Name, Value, Blanks(B)));
  };
  auto Remove = [&](const TProperty &P) {
    auto [B, E] = Span(P);
    if (!FBinary) {
      // A property on lines of its own goes with its lines.
      size_t LB = B;
      while (LB > 0 && (FText[LB - 1] == ' ' || FText[LB - 1] == '\t')) --LB;
      size_t LE = E;
      while (LE < FText.size() && (FText[LE] == ' ' || FText[LE] == '\t')) ++LE;
      auto LineEnd = [&](size_t I) { return FText[I] == '\n' || FText[I] == '\r'; };
      if ((LB == 0 || LineEnd(LB - 1)) && (LE == FText.size() || LineEnd(LE))) {
        B = LB;
        E = LE == FText.size() ? LE : LE + (FText.compare(LE, 2, "\r\n") == 0 ? 2 : 1);
      }
    }
    Add(B, E, "");
  };
  // Put first: before the component's first property, or what stands in its place (its first
  // child, or its 'end', where a property is indented one step further).
  auto InsertFirst = [&](std::vector<std::pair<std::string_view, const std::string *>> Props) {
    std::string Text;
    if (FBinary) {
      for (const auto &[Name, Value] : Props) Text += Render(Name, *Value, "");
      return Add(C.InsertAt, C.InsertAt, std::move(Text));
    }
    size_t At = C.TextInsertAt;
    std::string Pad = Blanks(At) + (C.InsertBeforeEnd ? "  " : "");
    for (const auto &[Name, Value] : Props)
      Text += (Text.empty() ? "" : FNewLine + Pad) + Render(Name, *Value, Pad);
    Add(At, At, (C.InsertBeforeEnd ? "  " : "") + Text + FNewLine + Blanks(At));
  };

  // The code page goes first, where the component writes it (the last one given is replaced,
  // any other goes).
  if (CodePage != C.StoredCodePage) {
    TMemoryStream S;
    TValueWriter(&S).WriteText(CodePage);
    const std::string Value = Contents(S);
    const TProperty *Last = C.CodePageProps.empty() ? nullptr : &C.CodePageProps.back();
    for (const TProperty &P : C.CodePageProps)
      if (&P != Last || CodePage.empty()) Remove(P);
    if (Last && !CodePage.empty())
      Replace(*Last, CodePageProp, Value);
    else if (!CodePage.empty())
      InsertFirst({{CodePageProp, &Value}});
  }
  if (!TableChanged) return;
  // A table that has no HelpText yet gets it after the code page that it is in, where the
  // component writes it, else first.
  const bool CodePageStays = !C.CodePageProps.empty() && !CodePage.empty();
  auto InsertHelpText = [&](std::vector<std::pair<std::string_view, const std::string *>> Props) {
    if (!CodePageStays) return InsertFirst(std::move(Props));
    for (const auto &[Name, Value] : Props) InsertAfter(C.CodePageProps.back(), Name, *Value);
  };

  // The names go in the place of the last list of names, else of the first HelpText property,
  // else first among the component's properties. The entries go in the place of the last
  // HelpData when that comes after the names, else right after the names (without names: the
  // last HelpData's place, else the first HelpText property's, else first). Every other
  // HelpText property goes.
  const TProperty *LastNames = nullptr, *LastData = nullptr;
  for (const TProperty &P : C.Props) (P.Strings ? LastNames : LastData) = &P;
  const TProperty *First = C.Props.empty() ? nullptr : &C.Props.front();
  const TProperty *NamesAt = HasNames ? (LastNames ? LastNames : First) : nullptr;
  const TProperty *DataAt = nullptr;
  if (!HasNames)
    DataAt = LastData ? LastData : First;
  else if (LastData && LastData != NamesAt && (!NamesAt || LastData->Begin > NamesAt->Begin))
    DataAt = LastData;
  for (const TProperty &P : C.Props)
    if (&P != NamesAt && &P != DataAt) Remove(P);
  if (DataAt) Replace(*DataAt, DataProp, Data);
  if (!HasNames) {
    if (!DataAt) InsertHelpText({{DataProp, &Data}});
    return;
  }
  if (!NamesAt) return InsertHelpText({{StringsProp, &Names}, {DataProp, &Data}}); // none yet
  if (!(NamesAt->Strings && KeepNames)) Replace(*NamesAt, StringsProp, Names);
  if (!DataAt) InsertAfter(*NamesAt, DataProp, Data);
}

std::string TFormHelpTables::Description() const {
  std::vector<TEdit> Edits;
  for (const auto &C : FComponents) AddEdits(*C, Edits);
  std::stable_sort(Edits.begin(), Edits.end(), [](const TEdit &A, const TEdit &B) {
    return A.Begin != B.Begin ? A.Begin < B.Begin : A.End < B.End;
  });
  std::string Out;
  Out.reserve(FDescription.size());
  size_t At = 0;
  for (const TEdit &E : Edits) {
    // Edits never overlap: each property has one, and insertions lie outside what goes.
    if (E.Begin < At) throw EWriteError("Overlapping changes to a help table's properties");
    Out.append(FDescription, At, E.Begin - At);
    Out += E.Text;
    At = std::max(At, E.End);
  }
  Out.append(FDescription, At, std::string::npos);
  if (!FBinary && FCodePage && !Edits.empty()) {
    // What went may have been what made the bytes a code page's rather than UTF-8 but for a few:
    // such a description is written whole in UTF-8 behind the mark that says so, every character
    // kept, rather than one that would not read again.
    std::string_view Body = std::string_view(Out).substr(FBom);
    if (TextFormEncoding(Out) != TTextFormEncoding::CodePage ||
        TextFormCodePage(Out) != *FCodePage || (!GivenFormCodePage() && DamagedUtf8At(Body)))
      Out = "\xEF\xBB\xBF" + FCodePage->ToUtf8(Body);
  }
  if (FClassicStart != std::string::npos) {
    // The resource header's size, the last field before the signature.
    const size_t Size = Out.size() - FClassicStart;
    for (size_t I = 0; I < 4; ++I) Out[FClassicStart - 4 + I] = static_cast<char>(Size >> (8 * I));
  }
  if (FUtf16 == TTextFormEncoding::Utf8) return Out;
  const bool BigEndian = FUtf16 == TTextFormEncoding::Utf16BE;
  return (BigEndian ? "\xFE\xFF" : "\xFF\xFE") +
         Utf8ToUtf16(std::string_view(Out).substr(FBom), BigEndian);
}

} // namespace kiv
