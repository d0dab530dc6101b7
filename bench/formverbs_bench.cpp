// The form tool's cost against the size of its input: kivform --check of forms of 10 000,
// 100 000 and 400 000 components, and kivform --rewrite of a memo of 10 000, 100 000 and
// 1 000 000 lines, each form made here. A verb's cost per component (or line) is its time less
// that of the same form at its smallest (the tool's start and end), over the count; the growth
// is that cost at the largest size over the cost at the smallest of the three. The sizes run in
// turn, round after round, and each figure is the median of its runs. The smaller forms run
// more often in each round (the smallest two 8 times, the middle one twice): the tool's start
// varies by a millisecond or two, as much as the verb itself takes for 10 000 lines.
//
//   bench_formverbs [ROUNDS]     (default 5)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "benchutil.h"

extern char **environ;

namespace {
// Groups of five components, as forms are made: a group box with a label, an edit, a button
// bound to a handler and a grid of a class the tool does not know, which refers to a data
// source elsewhere.
std::string ComponentsForm(int Components) {
  std::string T = "object Form1: TForm1\n  Left = 0\n  Top = 0\n  Caption = 'Components'\n";
  for (int G = 1; G * 5 <= Components; ++G) {
    const std::string N = std::to_string(G);
    T += "  object GroupBox" + N + ": TGroupBox\n    Left = " + std::to_string(G % 200) +
         "\n    Top = 8\n    Width = 400\n    Height = 40\n    Caption = 'Group " + N +
         "'\n    TabOrder = " + N + "\n";
    T += "    object Label" + N +
         ": TLabel\n      Left = 4\n      Top = 4\n      Caption = 'Label " + N + "'\n    end\n";
    T += "    object Edit" + N + ": TEdit\n      Left = 60\n      Top = 4\n      Text = 'Edit " +
         N + "'\n      TabOrder = 0\n    end\n";
    T += "    object Button" + N +
         ": TButton\n      Left = 200\n      Top = 4\n      Caption = 'OK'\n      TabOrder = 1\n"
         "      OnClick = Button" +
         N + "Click\n    end\n";
    T += "    object Grid" + N +
         ": TDBGrid\n      Left = 300\n      DataSource = DataSource1\n"
         "    end\n  end\n";
  }
  return T + "end\n";
}

// One memo of that many lines, as the tool writes them back.
std::string MemoForm(int Lines) {
  std::string T = "object Form1: TForm1\n  object Memo1: TMemo\n    Left = 8\n    Top = 8\n"
                  "    Lines.Strings = (";
  for (int I = 0; I < Lines; ++I) T += "\n      'Line " + std::to_string(I) + " of the memo'";
  return T + ")\n  end\nend\n";
}

std::string ReadAll(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Runs kivform VERB FILE, its output to Out (or nowhere): its wall time in seconds.
double RunKivform(const char *Verb, const std::string &File, const std::string &Out) {
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, Out.empty() ? "/dev/null" : Out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  char *Argv[] = {const_cast<char *>(KIV_KIVFORM), const_cast<char *>(Verb),
                  const_cast<char *>(File.c_str()), nullptr};
  double Start = bench::NowUs();
  pid_t Pid;
  if (posix_spawn(&Pid, KIV_KIVFORM, &Actions, nullptr, Argv, environ) != 0) {
    std::fprintf(stderr, "bench_formverbs: cannot start %s\n", KIV_KIVFORM);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&Actions);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  double Seconds = (bench::NowUs() - Start) / 1e6;
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
    std::fprintf(stderr, "bench_formverbs: kivform %s %s failed\n", Verb, File.c_str());
    std::exit(1);
  }
  return Seconds;
}

struct TSeries {
  const char *Verb;
  const char *Figure; // the per-item figure's name; its size follows
  const char *Growth;
  const char *Largest; // the seconds at the largest size
  std::string (*Make)(int);
  int Smallest; // the form whose time is the tool's own
  std::vector<std::pair<int, const char *>> Sizes;
};

void Measure(const TSeries &S, int Rounds, const std::string &Dir) {
  std::vector<int> Counts{S.Smallest};
  for (const auto &[N, Name] : S.Sizes) Counts.push_back(N);
  std::map<int, std::string> Files;
  for (int N : Counts) {
    Files[N] = Dir + "/" + std::to_string(N) + ".dfm";
    std::ofstream(Files[N], std::ios::binary) << S.Make(N);
  }
  const std::string Out = Dir + "/out.dfm";
  const std::map<int, int> Runs{{Counts[0], 8}, {Counts[1], 8}, {Counts[2], 2}, {Counts[3], 1}};
  std::map<int, std::vector<double>> Times;
  for (int R = 0; R < Rounds; ++R)
    for (int N : Counts)
      for (int I = 0; I < Runs.at(N); ++I) {
        Times[N].push_back(RunKivform(S.Verb, Files[N], Out));
        // What is measured is the verb done right: a rewrite gives the form back byte for byte.
        if (std::strcmp(S.Verb, "--rewrite") == 0 && ReadAll(Out) != ReadAll(Files[N])) {
          std::fprintf(stderr, "bench_formverbs: --rewrite changed the form of %d\n", N);
          std::exit(1);
        }
      }
  const double Own = bench::Median(Times[S.Smallest]);
  double First = 0, Last = 0;
  for (const auto &[N, Name] : S.Sizes) {
    double PerItemUs = (bench::Median(Times[N]) - Own) * 1e6 / N;
    bench::Figure((std::string(S.Figure) + "_" + Name).c_str(), PerItemUs);
    if (First == 0) First = PerItemUs;
    Last = PerItemUs;
  }
  bench::Figure(S.Growth, Last / First, "%.2f");
  bench::Figure(S.Largest, bench::Median(Times[S.Sizes.back().first]), "%.2f");
  for (const auto &[N, File] : Files) std::remove(File.c_str());
  std::remove(Out.c_str());
}
} // namespace

int main(int argc, char **argv) {
  int Rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  char Dir[] = "/tmp/kiv-formverbs-XXXXXX";
  if (!mkdtemp(Dir)) return 1;
  Measure({"--check",
           "form_check_us_per_component",
           "form_check_components_growth",
           "form_check_400k_s",
           ComponentsForm,
           5,
           {{10000, "10k"}, {100000, "100k"}, {400000, "400k"}}},
          Rounds, Dir);
  Measure({"--rewrite",
           "form_rewrite_us_per_memo_line",
           "form_rewrite_memo_growth",
           "form_rewrite_1m_s",
           MemoForm,
           1,
           {{10000, "10k"}, {100000, "100k"}, {1000000, "1m"}}},
          Rounds, Dir);
  rmdir(Dir);
  return 0;
}
