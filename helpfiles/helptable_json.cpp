#include <kiv/helpfiles/helptable_json.h>

#include <cstring>
#include <optional>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include <kiv/core/charsets.h>
#include <kiv/helpfiles/formhelptables.h>

namespace kiv {

namespace {
// Written with the members in order; read into objects that find a member by its key at once
// (an ordered object looks a key up one member at a time, and the components' object can have
// thousands), the components' order taken from the text.
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

constexpr uint16_t NewReservedWord = 0; // as TKivHelpData::Create makes an entry
constexpr uint8_t NewReservedByte = 1;
constexpr int MaxNames = 32767;        // the slot count is a signed 16-bit number
constexpr size_t MaxTextBytes = 65534; // the text's length, with its NUL, is 16 bits

const TKivHelpData *EntryOf(const TKivHelpText &T, int I) {
  TObject *O = T.Objects(I);
  return Is<TKivHelpData>(O) ? static_cast<const TKivHelpData *>(O) : nullptr;
}

// The character at Pos of S, for a message: itself and its code.
std::string CharacterAt(std::string_view S, size_t Pos) {
  size_t End = Pos;
  char32_t C = 0;
  if (!NextCodePoint(S, End, C, true)) return "a malformed character";
  char Code[16];
  std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(C));
  return "'" + std::string(S.substr(Pos, End - Pos)) + "' (" + Code + ")";
}

Json TableToJson(const std::string &Component, const TKivHelpText &T, const std::string &CodePage) {
  Json Entries = Json::array();
  for (int I = 0; I < T.Count(); ++I) {
    std::string Name = T.Strings(I);
    // A name from #N codes may hold a lone surrogate, which JSON text cannot carry.
    if (!IsUtf8(Name))
      throw EHelpTableJson(Format("%s, entry %s: its name is not valid UTF-8 (a lone surrogate) "
                                  "and cannot be written as JSON",
                                  {Component, std::to_string(I + 1)}));
    Json J;
    J["name"] = Name;
    const TKivHelpData *E = EntryOf(T, I);
    if (!E) {
      J["entry"] = false;
    } else {
      J["contextId"] = E->ContextId;
      std::string Text;
      size_t BadAt = 0;
      // The JSON gives texts back byte for byte: one whose bytes do not read is refused.
      if (E->Text && !T.CodePage().ToUtf8(E->Text, Text, &BadAt))
        throw EHelpTableJson(Format(
            "%s, entry %s (%s): the text has bytes that %s has no "
            "character for, at byte %s",
            {Component, std::to_string(I + 1), Name, T.CodePage().Name(), std::to_string(BadAt)}));
      J["text"] = E->Text ? Json(Text) : Json(nullptr);
      if (E->ReservedWord != NewReservedWord) J["reservedWord"] = E->ReservedWord;
      if (E->ReservedByte != NewReservedByte) J["reservedByte"] = E->ReservedByte;
    }
    Entries.push_back(std::move(J));
  }
  if (CodePage.empty()) return Entries;
  Json Table;
  Table["codePage"] = CodePage;
  Table["entries"] = std::move(Entries);
  return Table;
}

// A whole number of the JSON in [Min, Max].
int64_t WholeNumber(const ReadJson &V, int64_t Min, int64_t Max, const std::string &Where,
                    std::string_view Key) {
  bool Whole = V.is_number_integer();
  if (Whole && V.is_number_unsigned() && V.get<uint64_t>() > uint64_t(Max)) Whole = false;
  int64_t N = Whole ? V.get<int64_t>() : 0;
  if (!Whole || N < Min || N > Max)
    throw EHelpTableJson(Format("%s: \"%s\" is %s, not a whole number from %s to %s",
                                {Where, Key, V.dump(), std::to_string(Min), std::to_string(Max)}));
  return N;
}

// A table of the JSON: its entries, and the code page it names (none: nullopt).
struct TJsonTable {
  std::unique_ptr<TKivHelpText> Table;
  std::optional<std::string> CodePage;
};

// The table of Value, its texts stored in the code page that it names (Fallback where it names
// none, ""), else in Default (or UTF-8, with Utf8Texts).
TJsonTable TableFromJson(const std::string &Component, const ReadJson &Value, bool Utf8Texts,
                         const TCodePage &Default, const TCodePage &Fallback) {
  TJsonTable Out;
  TCodePage CodePage = Default;
  const ReadJson *List = &Value;
  if (Value.is_object()) {
    for (auto It = Value.begin(); It != Value.end(); ++It)
      if (It.key() != "codePage" && It.key() != "entries")
        throw EHelpTableJson(Component + ": unknown key \"" + It.key() + "\"");
    auto Named = Value.find("codePage");
    if (Named != Value.end()) {
      if (!Named->is_string())
        throw EHelpTableJson(Component + ": \"codePage\" is a string, not " + Named->dump());
      Out.CodePage = Named->get<std::string>();
      try {
        CodePage = Out.CodePage->empty() ? Fallback : TCodePage(*Out.CodePage);
      } catch (const Exception &E) {
        throw EHelpTableJson(Component + ": \"codePage\": " + E.Message());
      }
    }
    auto Entries = Value.find("entries");
    if (Entries == Value.end())
      throw EHelpTableJson(Component + ": \"entries\" (an array) expected");
    List = &*Entries;
  }
  const ReadJson &Entries = *List;
  if (!Entries.is_array())
    throw EHelpTableJson(Component + ": an array of entries expected, found " +
                         std::string(Entries.type_name()));
  if (Entries.size() > MaxNames)
    throw EHelpTableJson(
        Format("%s: %s entries, more than a table stores (%s)",
               {Component, std::to_string(Entries.size()), std::to_string(MaxNames)}));
  Out.Table = std::make_unique<TKivHelpText>();
  TKivHelpText *Table = Out.Table.get();
  Table->SetCodePage(CodePage);
  int Number = 0;
  for (const ReadJson &J : Entries) {
    std::string Where = Component + ", entry " + std::to_string(++Number);
    if (!J.is_object())
      throw EHelpTableJson(Where + ": an object expected, found " + std::string(J.type_name()));
    auto Name = J.find("name");
    if (Name == J.end() || !Name->is_string())
      throw EHelpTableJson(Where + ": \"name\" (a string) expected");
    Where += " (" + Name->get<std::string>() + ")";
    bool Present = true;
    for (auto It = J.begin(); It != J.end(); ++It) {
      const std::string &Key = It.key();
      if (Key == "entry") {
        if (!It->is_boolean())
          throw EHelpTableJson(Where + ": \"entry\" is true or false, not " + It->dump());
        Present = It->get<bool>();
      } else if (Key == "richText") {
        if (!It->is_boolean())
          throw EHelpTableJson(Where + ": \"richText\" is true or false, not " + It->dump());
      } else if (Key != "name" && Key != "contextId" && Key != "text" && Key != "reservedWord" &&
                 Key != "reservedByte") {
        throw EHelpTableJson(Where + ": unknown key \"" + Key + "\"");
      }
    }
    if (!Present) {
      if (J.size() != 2)
        throw EHelpTableJson(Where + ": an entry marked \"entry\": false has nothing else");
      Table->Add(Name->get<std::string>());
      continue;
    }
    int64_t Context = 0, Word = NewReservedWord, Byte = NewReservedByte;
    if (auto It = J.find("contextId"); It != J.end())
      Context = WholeNumber(*It, INT32_MIN, INT32_MAX, Where, "contextId");
    if (auto It = J.find("reservedWord"); It != J.end())
      Word = WholeNumber(*It, 0, 0xFFFF, Where, "reservedWord");
    if (auto It = J.find("reservedByte"); It != J.end())
      Byte = WholeNumber(*It, 0, 0xFF, Where, "reservedByte");
    std::string Text;
    bool HasText = false;
    if (auto It = J.find("text"); It != J.end() && !It->is_null()) {
      if (!It->is_string())
        throw EHelpTableJson(Where + ": \"text\" is a string or null, not " + It->dump());
      const std::string &Utf8 = It->get_ref<const std::string &>();
      size_t Bad = 0;
      if (Utf8Texts)
        Text = Utf8;
      else if (!CodePage.FromUtf8(Utf8, Text, &Bad))
        throw EHelpTableJson(Where + ": the text has " + CharacterAt(Utf8, Bad) + ", which " +
                             (CodePage.IsWestern() ? std::string("the Western code page (cp1252)")
                                                   : CodePage.Name()) +
                             " cannot hold");
      if (Text.find('\0') != std::string::npos)
        throw EHelpTableJson(Where + ": the text has a NUL character, which ends a stored text");
      if (Text.size() > MaxTextBytes)
        throw EHelpTableJson(
            Format("%s: the text is %s bytes long, too long to store (at most "
                   "%s)",
                   {Where, std::to_string(Text.size()), std::to_string(MaxTextBytes)}));
      HasText = true;
    }
    std::unique_ptr<TKivHelpData> E(
        TKivHelpData::Create(HasText ? Text.c_str() : nullptr, static_cast<int32_t>(Context)));
    E->ReservedWord = static_cast<uint16_t>(Word);
    E->ReservedByte = static_cast<uint8_t>(Byte);
    E->Utf8 = Utf8Texts;
    if (auto It = J.find("richText"); It != J.end()) E->RichText = It->get<bool>();
    Table->AddObject(Name->get<std::string>(), E.get());
    E.release();
  }
  return Out;
}

// Text lines of a help text, split at CR LF or a lone LF.
std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> Out;
  size_t At = 0;
  for (;;) {
    size_t Nl = Text.find('\n', At);
    std::string Line = Text.substr(At, Nl == std::string::npos ? std::string::npos : Nl - At);
    if (!Line.empty() && Line.back() == '\r' && Nl != std::string::npos) Line.pop_back();
    Out.push_back(std::move(Line));
    if (Nl == std::string::npos) return Out;
    At = Nl + 1;
  }
}
} // namespace

std::string HelpTablesToJson(const TFormHelpTables &Tables) {
  Json Out = Json::object();
  // The members in order, appended: an ordered object looks a key up one member at a time.
  auto &Members = Out.get_ref<Json::object_t &>();
  std::unordered_set<std::string> Paths;
  for (int I = 0; I < Tables.Count(); ++I) {
    // Only a description with two objects of one name and owner has two tables of one path.
    if (!Paths.insert(Tables.Name(I)).second)
      throw EHelpTableJson("two help components have the path " + Tables.Name(I) +
                           ", which JSON by name cannot tell apart");
    Members.emplace_back(Tables.Name(I),
                         TableToJson(Tables.Name(I), *Tables.Table(I), Tables.CodePage(I)));
  }
  return Out.dump(2) + "\n";
}

namespace {
// The JSON's document and its components' names in the text's order; EHelpTableJson where it is
// not JSON, not an object, or names a component or a key of an entry twice.
std::pair<ReadJson, std::vector<std::string>> ParseTables(std::string_view Text) {
  ReadJson Doc;
  try {
    Doc = ReadJson::parse(Text.begin(), Text.end());
  } catch (const ReadJson::exception &E) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without its tag;
    // a number too large for a double is one too ("out_of_range.406] number overflow ...").
    std::string What = E.what();
    if (size_t At = What.find("] "); At != std::string::npos) What.erase(0, At + 2);
    throw EHelpTableJson("not JSON: " + What);
  }
  if (!Doc.is_object())
    throw EHelpTableJson("an object with a member for each help component expected, found " +
                         std::string(Doc.type_name()));
  // A component named twice would silently lose one of its tables: refused, like a key given
  // twice in one entry. The parser keeps one of them; a second pass sees them all.
  struct TKeys : nlohmann::json_sax<ReadJson> {
    std::vector<std::set<std::string>> Open; // the keys of each object open, innermost last
    size_t Depth = 0;                        // objects and arrays open
    std::string Component, Twice;
    std::vector<std::string> Components; // in the text's order
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override {
      Open.emplace_back();
      ++Depth;
      return true;
    }
    bool key(string_t &Key) override {
      if (Depth == 1) {
        Component = Key;
        Components.push_back(Key);
      }
      if (!Open.back().insert(Key).second)
        Twice = Depth == 1 ? "the component " + Key + " is given twice"
                           : Component + ": the key \"" + Key + "\" is given twice in one entry";
      return Twice.empty();
    }
    bool end_object() override {
      Open.pop_back();
      --Depth;
      return true;
    }
    bool start_array(std::size_t) override {
      ++Depth;
      return true;
    }
    bool end_array() override {
      --Depth;
      return true;
    }
    bool parse_error(std::size_t, const std::string &,
                     const nlohmann::detail::exception &) override {
      return false;
    }
  } Keys;
  ReadJson::sax_parse(Text.begin(), Text.end(), &Keys);
  if (!Keys.Twice.empty()) throw EHelpTableJson(Keys.Twice);
  return {std::move(Doc), std::move(Keys.Components)};
}
} // namespace

THelpTables HelpTablesFromJson(std::string_view Text, bool Utf8Texts) {
  auto [Doc, Components] = ParseTables(Text);
  THelpTables Out;
  for (const std::string &Name : Components)
    Out.emplace_back(Name, TableFromJson(Name, Doc.at(Name), Utf8Texts, {}, {}).Table);
  return Out;
}

void SetHelpTablesFromJson(TFormHelpTables &Tables, std::string_view Json) {
  auto [Doc, Components] = ParseTables(Json);
  // Every table is read before any changes, each in the code page it will be stored in.
  std::vector<std::pair<int, TJsonTable>> New;
  for (const std::string &Name : Components) {
    int I = Tables.IndexOf(Name);
    if (I == TFormHelpTables::AmbiguousName) {
      std::string All;
      for (int J = 0; J < Tables.Count(); ++J)
        if (Tables.ComponentName(J) == Name) All += (All.empty() ? "" : ", ") + Tables.Name(J);
      throw EHelpTableJson(Name + ": the description has several help components of this name (" +
                           All + "): name one by its path");
    }
    if (I < 0) throw EHelpTableJson(Name + ": the description has no help component of this name");
    TJsonTable Read = TableFromJson(Name, Doc.at(Name), false, Tables.Table(I)->CodePage(),
                                    Tables.FallbackCodePage());
    const TKivHelpText *Table = Read.Table.get();
    for (int J = 0; J < Table->Count(); ++J)
      if (const TKivHelpData *E = EntryOf(*Table, J); E && E->RichText)
        throw EHelpTableJson(Name + ", entry " + std::to_string(J + 1) + " (" + Table->Strings(J) +
                             "): a form description stores plain texts only, not \"richText\"");
    New.emplace_back(I, std::move(Read));
  }
  for (auto &[I, Read] : New) {
    if (Read.CodePage) Tables.SetCodePage(I, *Read.CodePage);
    CopyHelpTable(*Read.Table, *Tables.Table(I));
  }
}

std::string HelpTablesForPeople(const TFormHelpTables &Tables) {
  if (Tables.Count() == 0) return "No help component.\n";
  std::string Out;
  for (int I = 0; I < Tables.Count(); ++I) {
    const TKivHelpText &T = *Tables.Table(I);
    if (I) Out += "\n";
    Out += Tables.Name(I) + ": " + std::to_string(T.Count()) +
           (T.Count() == 1 ? " entry" : " entries") +
           (Tables.CodePage(I).empty() ? "" : ", code page " + Tables.CodePage(I)) + "\n";
    for (int J = 0; J < T.Count(); ++J) {
      const TKivHelpData *E = EntryOf(T, J);
      Out += "\n" + T.Strings(J);
      if (!E) {
        Out += "\n  (no entry)\n";
        continue;
      }
      Out += "  context id " + std::to_string(E->ContextId);
      if (E->ReservedWord != NewReservedWord || E->ReservedByte != NewReservedByte)
        Out += "  reserved " + std::to_string(E->ReservedWord) + ", " +
               std::to_string(E->ReservedByte);
      Out += "\n";
      if (!E->Text)
        Out += "  (no text)\n";
      else if (!*E->Text)
        Out += "  (empty text)\n";
      else
        for (const std::string &L : Lines(HelpTextToUtf8(E->Text, T.CodePage())))
          Out += (L.empty() ? "  |" : "  | " + L) + "\n";
    }
  }
  return Out;
}

} // namespace kiv
