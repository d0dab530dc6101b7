// Real-world text form descriptions (../shared/corpus/forms beside the project), read as the
// form tool reads anyone's forms: into the class library's and the component's classes where it
// has them, generically where not; written back, every value comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formtest.h"
#include <kiv/core/generic.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

using namespace kivtest;

namespace {

TEST(Corpus, AnyonesFormsReadWithWhatIsKnownAndWriteBackEveryValue) {
  const std::filesystem::path Dir =
      std::filesystem::path(KIV_SOURCE_DIR) / ".." / "shared" / "corpus" / "forms";
  if (!std::filesystem::is_directory(Dir)) GTEST_SKIP() << Dir << " is not there";
  // The form tool's classes.
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
  int Files = 0, Known = 0;
  for (const auto &Entry : std::filesystem::directory_iterator(Dir)) {
    std::string Ext = Entry.path().extension().string();
    if (Ext != ".dfm" && Ext != ".lfm") continue;
    ++Files;
    SCOPED_TRACE(Entry.path().filename().string());
    std::ifstream In(Entry.path(), std::ios::binary);
    std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::string Binary = TextToBinary(Text);
    TKeptDescription Kept;
    std::unique_ptr<TComponent> Root;
    ASSERT_EQ(ErrorOf<Exception>([&] {
                TMemoryStream S;
                Load(S, Binary);
                TReader Reader(&S);
                Reader.KeepUnknown(&Kept);
                Root.reset(Reader.ReadRootComponent(nullptr));
              }),
              "no error");
    auto IsGeneric = [&](TComponent *C) { return Is<TGenericComponent>(C); };
    for (int I = 0; I < Root->ComponentCount(); ++I) Known += !IsGeneric(Root->Components(I));
    TMemoryStream Out;
    TWriter(&Out).WriteDescription(Kept);
    // A known class writes its properties in its own order: compared as sets, object by object.
    std::vector<std::string> Before = DescriptionValues(Binary),
                             After = DescriptionValues(Contents(Out));
    std::sort(Before.begin(), Before.end());
    std::sort(After.begin(), After.end());
    EXPECT_EQ(After, Before);
  }
  EXPECT_GT(Files, 0);
  EXPECT_GT(Known, 0);
  std::cout << Files << " descriptions read, " << Known
            << " components of the root's known classes among them\n";
}

} // namespace
