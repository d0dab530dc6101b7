// Helpers for the standard-control tests: the program's bitmaps registered from resources/,
// forms read from and written to text descriptions, and the message loop turned by hand.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <string>

#include <kiv/core/filer.h>
#include <kiv/core/resources.h>
#include <kiv/core/streams.h>
#include <kiv/core/textform.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

namespace stdtest {

// The bitmaps the controls load by name, read once from the source tree.
inline void RegisterStdResources() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterStandardClasses();
  static std::list<std::string> Data; // resources must outlive every user
  const char *Files[][2] = {
      {"BBOK", "bbok.bmp"}, {"BBCANCEL", "bbcancel.bmp"}, {"QMARK", "qmark.bmp"}};
  for (auto &F : Files) {
    std::ifstream In(std::string(KIV_SOURCE_DIR "/resources/") + F[1], std::ios::binary);
    ASSERT_TRUE(In) << F[1];
    Data.emplace_back(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    RegisterResource("BITMAP", F[0], Data.back().data(), Data.back().size());
  }
}

// A plain form owned by the application, read from a text description.
inline TForm *LoadForm(const std::string &Text) {
  TMemoryStream S;
  S.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
  S.SetPosition(0);
  auto *F = new TForm(Application);
  try {
    ReadComponent(&S, F);
  } catch (...) {
    delete F;
    throw;
  }
  return F;
}

// The text description of a component as the writer stores it.
inline std::string DescriptionOf(TComponent *C) {
  TMemoryStream Bin, Text;
  WriteComponent(&Bin, C);
  Bin.SetPosition(0);
  ObjectBinaryToText(&Bin, &Text);
  return std::string(reinterpret_cast<const char *>(Text.Memory()),
                     static_cast<size_t>(Text.Size()));
}

template <class T> T *Find(TComponent *Root, std::string_view Name) {
  auto *C = dynamic_cast<T *>(Root->FindComponent(Name));
  EXPECT_NE(C, nullptr) << Name;
  return C;
}

inline void Pump(int Rounds = 5) {
  for (int I = 0; I < Rounds; ++I) Application->ProcessMessages();
}

// Left press and release at a point of a window's client area, as the platform delivers them.
inline void ClickAt(HWND Wnd, int X, int Y) {
  SendMessage(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  SendMessage(Wnd, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

// A fixture with the application reset around each test.
class StdFixture : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterStdResources();
    Application->Reset();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    Pump();
    Application->Reset();
  }
  TForm *Form = nullptr;
};

} // namespace stdtest
