#include <kiv/helpfiles/helppo.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <set>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#include <gettext-po.h>

#include <kiv/core/charsets.h>
#include <kiv/core/sysutils.h>
#include <kiv/helpfiles/formhelptables.h>

namespace kiv {

namespace {
constexpr size_t MaxStoredText = 0xFFFE; // TextLength counts the NUL in 16 bits

bool IsRedirect(std::string_view Text) {
  return Text.substr(0, 2) == "->";
}

// A stored text as a message: UTF-8, each CR LF a "\n". False, BadAt the offset, at bytes that
// the code page has no character for.
bool StoredToMessage(const char *Text, const TCodePage &CodePage, std::string &Out, size_t &BadAt) {
  std::string U;
  if (!CodePage.ToUtf8(Text, U, &BadAt)) return false;
  Out.clear();
  Out.reserve(U.size());
  for (size_t I = 0; I < U.size(); ++I) {
    if (U[I] == '\r' && I + 1 < U.size() && U[I + 1] == '\n') continue;
    Out += U[I];
  }
  return true;
}

// A translation's line breaks as the stored texts have them.
std::string MessageToStoredLines(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') continue;
    if (Text[I] == '\n') Out += '\r';
    Out += Text[I];
  }
  return Out;
}

// ---------------------------------------------------------------------------------------------
// Writing: the PO syntax, each line of a text with line breaks on a line of its own.
void AppendEscaped(std::string &Out, std::string_view S) {
  for (char Ch : S) {
    auto C = static_cast<unsigned char>(Ch);
    switch (C) {
    case '\\': Out += "\\\\"; break;
    case '"': Out += "\\\""; break;
    case '\n': Out += "\\n"; break;
    case '\r': Out += "\\r"; break;
    case '\t': Out += "\\t"; break;
    case '\a': Out += "\\a"; break;
    case '\b': Out += "\\b"; break;
    case '\f': Out += "\\f"; break;
    case '\v': Out += "\\v"; break;
    default:
      if (C < 0x20 || C == 0x7F) {
        char Octal[5];
        std::snprintf(Octal, sizeof Octal, "\\%03o", C);
        Out += Octal;
      } else {
        Out += Ch;
      }
    }
  }
}

void AppendKeyword(std::string &Out, std::string_view Keyword, std::string_view S) {
  Out += Keyword;
  size_t Break = S.find('\n');
  if (Break == std::string_view::npos || Break + 1 == S.size()) {
    Out += " \"";
    AppendEscaped(Out, S);
    Out += "\"\n";
    return;
  }
  Out += " \"\"\n";
  while (!S.empty()) {
    size_t End = S.find('\n');
    End = End == std::string_view::npos ? S.size() : End + 1;
    Out += '"';
    AppendEscaped(Out, S.substr(0, End));
    Out += "\"\n";
    S.remove_prefix(End);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading. The library reports problems through a handler that must not return from a fatal
// one; with no limit on the count of errors it raises none while reading, but a jump back to
// the caller keeps that promise should one come.
struct THandlerState {
  std::string File;
  std::string ReadAs; // the name the library was given for it
  std::vector<std::string> Errors, Warnings;
  std::jmp_buf Fatal;
};
THandlerState *Handling = nullptr;

std::string Place(const char *File, size_t Line) {
  std::string Where = File && File != Handling->ReadAs ? File : Handling->File;
  if (File && Line != static_cast<size_t>(-1)) Where += ":" + std::to_string(Line);
  return Where;
}

std::string Trimmed(const char *Text) {
  std::string S = Text ? Text : "";
  while (!S.empty() && (S.back() == '\n' || S.back() == ' ')) S.pop_back();
  std::replace(S.begin(), S.end(), '\n', ' ');
  return S;
}

void Note(int Severity, const std::string &What) {
  (Severity == PO_SEVERITY_WARNING ? Handling->Warnings : Handling->Errors).push_back(What);
}

// The jump leaves only frames without destructors behind: the note is made, and its strings are
// gone, first.
void XError(int Severity, po_message_t, const char *File, size_t Line, size_t, int,
            const char *Text) {
  Note(Severity, Place(File, Line) + ": " + Trimmed(Text));
  if (Severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(Handling->Fatal, 1);
}

void XError2(int Severity, po_message_t, const char *File1, size_t Line1, size_t, int,
             const char *Text1, po_message_t, const char *File2, size_t Line2, size_t, int,
             const char *Text2) {
  Note(Severity, Place(File1, Line1) + ": " + Trimmed(Text1) + "; " + Place(File2, Line2) + ": " +
                     Trimmed(Text2));
  if (Severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(Handling->Fatal, 1);
}

struct TPoFileFree {
  void operator()(po_file_t F) const { po_file_free(F); }
};
using TPoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, TPoFileFree>;

// gettext's library reads a PO file only by its name. The bytes already read and checked are
// handed to it as a file in memory, so that it reads those and no other (the path may name a
// pipe, or a file changed since).
class TMemoryFile {
public:
  TMemoryFile(std::string_view Bytes, const std::string &PoPath)
      : FFd(memfd_create("po", MFD_CLOEXEC)) {
    int Error = FFd < 0 ? errno : 0;
    for (size_t Done = 0; !Error && Done < Bytes.size();) {
      const ssize_t N = ::write(FFd, Bytes.data() + Done, Bytes.size() - Done);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0)
        Error = N < 0 ? errno : ENOSPC;
      else
        Done += static_cast<size_t>(N);
    }
    if (!Error) return;
    if (FFd >= 0) ::close(FFd);
    throw EPoError(PoPath + ": " + std::strerror(Error));
  }
  ~TMemoryFile() {
    if (FFd >= 0) ::close(FFd);
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(FFd); }

private:
  int FFd;
};

// Kept apart from anything with a destructor, for the jump.
po_file_t ReadWithHandler(const char *Path, const po_xerror_handler *Handler,
                          THandlerState &State) {
  Handling = &State;
  po_file_t volatile File = nullptr;
  if (setjmp(State.Fatal) == 0) File = po_file_read(Path, Handler);
  Handling = nullptr;
  return File;
}

// The line where each message starts (its msgctxt or its msgid), in the order of the file, the
// header and obsolete messages (#~) apart, which are comments here. The library keeps no lines;
// they are only to name places, and are not used when they do not match its messages one to one.
std::vector<size_t> MessageLines(std::string_view Po) {
  std::vector<size_t> Lines;
  size_t Pending = 0, Number = 0;
  auto Keyword = [](std::string_view L, std::string_view K) {
    return L.substr(0, K.size()) == K && L.size() > K.size() &&
           (L[K.size()] == ' ' || L[K.size()] == '\t' || L[K.size()] == '"');
  };
  while (!Po.empty()) {
    ++Number;
    size_t End = Po.find('\n');
    std::string_view L = Po.substr(0, End);
    Po.remove_prefix(End == std::string_view::npos ? Po.size() : End + 1);
    while (!L.empty() && (L.front() == ' ' || L.front() == '\t')) L.remove_prefix(1);
    if (Keyword(L, "msgctxt")) {
      if (!Pending) Pending = Number;
    } else if (Keyword(L, "msgid")) {
      Lines.push_back(Pending ? Pending : Number);
      Pending = 0;
    }
  }
  return Lines;
}

// The charset that the header names; empty for none.
std::string HeaderCharset(po_file_t File) {
  const char *Header = po_file_domain_header(File, nullptr);
  if (!Header) return "";
  char *Type = po_header_field(Header, "Content-Type");
  if (!Type) return "";
  std::string T = Type;
  std::free(Type);
  size_t At = T.find("charset=");
  if (At == std::string::npos) return "";
  At += 8;
  size_t End = T.find_first_of("; \t", At);
  return T.substr(At, End == std::string::npos ? std::string::npos : End - At);
}

// Converts the strings of a PO file in another charset to UTF-8.
class TToUtf8 {
public:
  TToUtf8(const std::string &Charset, const std::string &PoPath) {
    // gettext's own placeholder in a template that no one filled in: ASCII, UTF-8 the same.
    if (Charset.empty() || SameText(Charset, "UTF-8") || SameText(Charset, "UTF8") ||
        Charset == "CHARSET" || SameText(Charset, "ASCII") || SameText(Charset, "US-ASCII"))
      return;
    FCd = iconv_open("UTF-8", Charset.c_str());
    if (FCd == reinterpret_cast<iconv_t>(-1))
      throw EPoError(PoPath + ": the charset of its header, " + Charset + ", is unknown");
  }
  ~TToUtf8() {
    if (FCd != reinterpret_cast<iconv_t>(-1)) iconv_close(FCd);
  }
  TToUtf8(const TToUtf8 &) = delete;
  TToUtf8 &operator=(const TToUtf8 &) = delete;

  // False when S is not text of the charset.
  bool Convert(const char *S, std::string &Out) {
    std::string_view In = S ? S : "";
    if (FCd == reinterpret_cast<iconv_t>(-1)) {
      Out = In;
      return IsUtf8(Out);
    }
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    Out.clear();
    std::string Buffer(In.size() * 4 + 16, '\0');
    char *Src = const_cast<char *>(In.data());
    size_t SrcLeft = In.size();
    while (true) {
      char *Dst = Buffer.data();
      size_t DstLeft = Buffer.size();
      size_t R = iconv(FCd, &Src, &SrcLeft, &Dst, &DstLeft);
      Out.append(Buffer.data(), Buffer.size() - DstLeft);
      if (R != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) return false;
    }
    char *Dst = Buffer.data();
    size_t DstLeft = Buffer.size();
    if (iconv(FCd, nullptr, nullptr, &Dst, &DstLeft) == static_cast<size_t>(-1)) return false;
    Out.append(Buffer.data(), Buffer.size() - DstLeft);
    return IsUtf8(Out);
  }

private:
  iconv_t FCd = reinterpret_cast<iconv_t>(-1);
};

std::string CharName(char32_t C) {
  char Code[16];
  std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(C));
  if (C < 0x20 || (C >= 0x7F && C < 0xA0) || C == 0xFFFD) return Code;
  std::string Out = "'";
  AppendUtf8(Out, C);
  return Out + "' (" + Code + ")";
}

void SetText(TKivHelpData &Entry, const std::string &Bytes) {
  Entry.SetText(Bytes.c_str());
}

// Each message of the description's tables: its context and msgid, the entry it is for and the
// code page of its table. A text whose bytes its code page has no character for is no message:
// Refuse raises EConvertError for it, naming it, else it is passed over (no msgid can name it).
template <class F> void ForEachMessage(const TFormHelpTables &Tables, bool Refuse, F &&Do) {
  std::string Text;
  for (int J = 0; J < Tables.Count(); ++J) {
    TKivHelpText &T = *Tables.Table(J);
    for (int I = 0; I < T.Count(); ++I) {
      TObject *Obj = T.Objects(I);
      auto *E = Is<TKivHelpData>(Obj) ? static_cast<TKivHelpData *>(Obj) : nullptr;
      if (!E || !E->Text || !*E->Text || IsRedirect(E->Text)) continue;
      const std::string Context = Tables.Name(J) + "/" + T.Strings(I);
      size_t BadAt = 0;
      if (!StoredToMessage(E->Text, T.CodePage(), Text, BadAt)) {
        if (!Refuse) continue;
        throw EConvertError(Format("%s: the text has bytes that %s has no character for, at "
                                   "byte %s",
                                   {Context, T.CodePage().Name(), std::to_string(BadAt)}));
      }
      Do(Context, Text, *E, T.CodePage());
    }
  }
}
} // namespace

std::string HelpPoTemplate(const TFormHelpTables &Help, std::string_view Title) {
  std::string Out = "# The help texts of ";
  Out += Title;
  Out += ", for translation.\n"
         "#, fuzzy\n"
         "msgid \"\"\n"
         "msgstr \"\"\n";
  std::string Project = "Project-Id-Version: ";
  Project += Title;
  for (std::string_view Field :
       {std::string_view(Project), std::string_view("Report-Msgid-Bugs-To: "),
        std::string_view("PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE"),
        std::string_view("Last-Translator: FULL NAME <EMAIL@ADDRESS>"),
        std::string_view("Language-Team: LANGUAGE <LL@li.org>"), std::string_view("Language: "),
        std::string_view("MIME-Version: 1.0"),
        std::string_view("Content-Type: text/plain; charset=UTF-8"),
        std::string_view("Content-Transfer-Encoding: 8bit")}) {
    Out += '"';
    AppendEscaped(Out, Field);
    Out += "\\n\"\n";
  }
  // An entry repeated under the same name is one message: gettext refuses duplicates.
  std::set<std::pair<std::string, std::string>> Done;
  ForEachMessage(Help, true,
                 [&](const std::string &Context, const std::string &Text, const TKivHelpData &,
                     const TCodePage &) {
                   if (!Done.emplace(Context, Text).second) return;
                   Out += '\n';
                   AppendKeyword(Out, "msgctxt", Context);
                   AppendKeyword(Out, "msgid", Text);
                   Out += "msgstr \"\"\n";
                 });
  return Out;
}

void ApplyHelpPo(TFormHelpTables &Help, std::string_view Po, const std::string &PoPath,
                 TPoApplied &Applied) {
  std::vector<size_t> Lines = MessageLines(Po);

  const TMemoryFile Memory(Po, PoPath);
  THandlerState State;
  State.File = PoPath;
  State.ReadAs = Memory.Path();
  const po_xerror_handler Handler = {XError, XError2};
  TPoFile File(ReadWithHandler(State.ReadAs.c_str(), &Handler, State));
  auto Joined = [](const std::vector<std::string> &Lines) {
    std::string S;
    for (const std::string &L : Lines) S += (S.empty() ? "" : "\n") + L;
    return S;
  };
  Applied.Warnings = std::move(State.Warnings);
  if (!State.Errors.empty()) throw EPoError(Joined(State.Errors));
  if (!File) throw EPoError(PoPath + ": " + std::strerror(errno));

  // The entries of a message, all of one table and so of one code page.
  struct TTarget {
    std::vector<TKivHelpData *> Entries;
    const TCodePage *CodePage = nullptr;
  };
  std::map<std::pair<std::string, std::string>, TTarget> Targets;
  std::set<std::string> Contexts;
  ForEachMessage(Help, false,
                 [&](const std::string &Context, const std::string &Text, TKivHelpData &Entry,
                     const TCodePage &CodePage) {
                   TTarget &T = Targets[{Context, Text}];
                   T.Entries.push_back(&Entry);
                   T.CodePage = &CodePage;
                   Contexts.insert(Context);
                 });

  TToUtf8 Convert(HeaderCharset(File.get()), PoPath);
  std::vector<std::string> Errors;
  const char *const *Domains = po_file_domains(File.get());
  bool OneDomain = Domains[0] && !Domains[1];
  size_t Index = 0; // of the message among those the lines were counted for
  std::vector<po_message_t> Messages;
  for (const char *const *D = Domains; *D; ++D) {
    po_message_iterator_t It = po_message_iterator(File.get(), *D);
    while (po_message_t M = po_next_message(It)) Messages.push_back(M);
    po_message_iterator_free(It);
  }
  size_t Counted = static_cast<size_t>(std::count_if(
      Messages.begin(), Messages.end(), [](po_message_t M) { return !po_message_is_obsolete(M); }));
  bool HaveLines = OneDomain && Counted == Lines.size();

  for (po_message_t M : Messages) {
    if (po_message_is_obsolete(M)) continue;
    size_t Line = HaveLines ? Lines[Index] : 0;
    ++Index;
    std::string Where = PoPath + (Line ? ":" + std::to_string(Line) : "");
    const char *RawContext = po_message_msgctxt(M);
    if (!RawContext && !*po_message_msgid(M)) continue; // the header
    std::string Context, Id, Str;
    if (!Convert.Convert(RawContext, Context) || !Convert.Convert(po_message_msgid(M), Id)) {
      Errors.push_back(Where + ": not text of the PO file's charset");
      continue;
    }
    auto Found = RawContext ? Targets.find({Context, Id}) : Targets.end();
    const char *RawStr = po_message_msgstr(M);
    bool Translation = *RawStr && !po_message_is_fuzzy(M);
    if (Found == Targets.end()) {
      // Only a translation that is lost is worth a word.
      if (!Translation) continue;
      std::string Name = RawContext ? Context : "a message without context";
      Applied.Warnings.push_back(
          Where + ": " + Name +
          (Contexts.count(Context)
               ? ": the form's text has changed since the template was made; not applied "
                 "(msgmerge the PO file with a new template)"
               : ": no such entry in the form; not applied"));
      continue;
    }
    if (po_message_msgid_plural(M)) {
      Errors.push_back(Where + ": " + Context + ": a help text has no plural forms");
      continue;
    }
    if (!*RawStr) {
      ++Applied.Untranslated;
      continue;
    }
    if (!Translation) {
      ++Applied.Fuzzy;
      continue;
    }
    if (!Convert.Convert(RawStr, Str)) {
      Errors.push_back(Where + ": " + Context + ": not text of the PO file's charset");
      continue;
    }
    ++Applied.Translated;
    if (Str == Id) continue; // the text as it is: the entries stay byte for byte
    std::string Bytes;
    char32_t Bad = 0;
    const TCodePage &CodePage = *Found->second.CodePage;
    if (!CodePage.FromUtf8(MessageToStoredLines(Str), Bytes, nullptr, &Bad)) {
      Errors.push_back(Where + ": " + Context + ": the translation has " + CharName(Bad) +
                       ", a character that the help texts' code page, " +
                       (CodePage.IsWestern() ? std::string("Western (cp1252)") : CodePage.Name()) +
                       ", cannot hold");
      continue;
    }
    if (IsRedirect(Bytes)) {
      Errors.push_back(Where + ": " + Context +
                       ": a translation cannot be a redirect ('->' at its start)");
      continue;
    }
    if (Bytes.size() > MaxStoredText) {
      Errors.push_back(Where + ": " + Context + ": the translation is " +
                       std::to_string(Bytes.size()) + " bytes, more than the " +
                       std::to_string(MaxStoredText) + " a help text can store");
      continue;
    }
    for (TKivHelpData *Entry : Found->second.Entries) SetText(*Entry, Bytes);
  }
  if (!Errors.empty()) throw EPoError(Joined(Errors));
}

} // namespace kiv
