// Reads a notebook from a text form description with the core's streaming and prints it, then
// the description as the core writes it back. Usage: notes FILE.kfm
#include <cstdio>
#include <memory>
#include <string>

#include <kiv/core/filer.h>
#include <kiv/core/streams.h>
#include <kiv/core/textform.h>

namespace {

// The program's own components: a note, and the notebook that owns them.
class TNote : public kiv::TComponent {
  // The macro declares the StaticClass that is defined further down.
  KIV_CLASS(TNote, kiv::TComponent)
  explicit TNote(kiv::TComponent *AOwner) : kiv::TComponent(AOwner) {}

  const std::string &Text() const { return FText; }
  void SetText(const std::string &Value) { FText = Value; }
  bool Done() const { return FDone; }
  void SetDone(bool Value) { FDone = Value; }

private:
  std::string FText;
  // Agrees with the default of 0 that StaticClass states for Done; change the two together.
  bool FDone = false;
};

// Holds no list of notes: the nested objects become components it owns, and main reads them
// through Components.
class TNoteBook : public kiv::TComponent {
  KIV_CLASS(TNoteBook, kiv::TComponent)
  explicit TNoteBook(kiv::TComponent *AOwner) : kiv::TComponent(AOwner) {}

  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value) { FTitle = Value; }

private:
  std::string FTitle;
};

} // namespace

// Streaming reaches the fields through these accessors. The tables are static because the returned
// pointer must stay valid after the call.
kiv::TClass TNote::StaticClass() {
  static const kiv::TPropInfo Props[] = {
      kiv::StrProp<&TNote::Text, &TNote::SetText>("Text"),
      kiv::OrdProp<&TNote::Done, &TNote::SetDone>("Done", &kiv::TypeInfoBoolean).WithDefault(0),
  };
  static const kiv::TClassInfo Info("TNote", kiv::TComponent::StaticClass(),
                                    kiv::ConstructorOf<TNote>(), Props);
  return &Info;
}

kiv::TClass TNoteBook::StaticClass() {
  static const kiv::TPropInfo Props[] = {
      kiv::StrProp<&TNoteBook::Title, &TNoteBook::SetTitle>("Title")};
  static const kiv::TClassInfo Info("TNoteBook", kiv::TComponent::StaticClass(),
                                    kiv::ConstructorOf<TNoteBook>(), Props);
  return &Info;
}

// Returns 2 for a wrong argument count, 1 when the library raises an exception and 0 otherwise.
int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: notes FILE.kfm\n", stderr);
    return 2;
  }
  // Must come before reading, since the description gives classes by name.
  kiv::RegisterClasses({TNoteBook::StaticClass(), TNote::StaticClass()});
  try {
    kiv::TMemoryStream In;
    In.LoadFromFile(argv[1]);
    // With nullptr the reader creates the root itself, and the pointer then owns it.
    std::unique_ptr<kiv::TComponent> Root(kiv::ReadComponent(&In, nullptr));
    // The file decides the root's class, so the cast is a checked one.
    auto *Book = kiv::As<TNoteBook>(Root.get());
    std::printf("%s: %s, %d notes\n", Book->Name().c_str(), Book->Title().c_str(),
                Book->ComponentCount());
    for (int I = 0; I < Book->ComponentCount(); ++I) {
      auto *Note = kiv::As<TNote>(Book->Components(I));
      std::printf("  %s: %s%s\n", Note->Name().c_str(), Note->Text().c_str(),
                  Note->Done() ? " (done)" : "");
    }
    kiv::TMemoryStream Binary, Text;
    kiv::WriteComponent(&Binary, Book);
    // Writing leaves the position at the end; without going back the conversion would find nothing
    // to read.
    Binary.SetPosition(0);
    kiv::ObjectBinaryToText(&Binary, &Text);
    // The stream's bytes carry no closing zero, so the size sets the length.
    std::fwrite(Text.Memory(), 1, static_cast<size_t>(Text.Size()), stdout);
  } catch (const kiv::Exception &E) {
    // Goes to stderr, though part of the listing may already be on stdout.
    std::fprintf(stderr, "notes: %s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
