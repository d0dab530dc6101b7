// The shipped forms were designed for the classic dialog face: with its stand-in, every caption,
// label, button text, memo line and list item fits the control that shows it, in that control's
// own font (the dialog's is bold).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demores.h"
#include "formtest.h"
#include "kivhdem1.h"
#include "kivhdem2.h"
#include "kivhdem3.h"
#include <kiv/editor/kivhedit.h>
#include <kiv/ui/buttons.h>
#include <kiv/ui/stdedits.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

namespace {

void Pump() {
  for (int I = 0; I < 5; ++I) Application->ProcessMessages();
}

std::string ReadFile(const std::string &Name) {
  std::ifstream In(std::string(KIV_SOURCE_DIR) + "/resources/" + Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// The extent of Text in Font as DrawText measures it (a "&" prefix underlines, it takes no room);
// with Width, broken into lines at blanks within that width.
TSize Measure(TFont *Font, const std::string &Text, int Width = 0) {
  HDC DC = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, FontHandle(Font));
  TRect R = Rect(0, 0, Width, 0);
  DrawText(DC, Text.c_str(), -1, &R, DT_CALCRECT | (Width ? DT_WORDBREAK : 0));
  SelectObject(DC, Old);
  DeleteDC(DC);
  return {R.Width(), R.Height()};
}

// The Qt widget that shows a windowed control: of its class, where the control is on screen.
template <class W> W *WidgetOf(const TControl *C) {
  const TPoint P = C->Parent()->ClientToScreen(Point(C->Left(), C->Top()));
  for (QWidget *Wg : QApplication::allWidgets())
    if (auto *T = qobject_cast<W *>(Wg); T && T->isVisible() &&
                                         T->mapToGlobal(QPoint(0, 0)) == QPoint(P.X, P.Y) &&
                                         T->size() == QSize(C->Width(), C->Height()))
      return T;
  return nullptr;
}

// What a control's text needs and the room the control gives it, in pixels.
struct TFit {
  std::string Where, Text;
  int Need, Room;
};

class FormText : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static bool Registered = false;
    if (Registered) return;
    Registered = true;
    RegisterStandardClasses();
    RegisterKivHelpClasses();
    RegisterDemoResources(); // the speed buttons' glyph
    RegisterClasses({TForm1::StaticClass(), TModalDialog::StaticClass(), TfModeless::StaticClass(),
                     TKivHelpEditor::StaticClass()});
  }

  // Every text of Form's controls, its need and room by the rules of the control that shows it.
  void Collect(TForm *Form, TWinControl *Parent) {
    for (int I = 0; I < Parent->ControlCount(); ++I) {
      TControl *C = Parent->Controls(I);
      const std::string Where = Form->Name() + "." + C->Name();
      auto Fit = [&](const std::string &Text, int Need, int Room) {
        Fits.push_back({Where, Text, Need, Room});
      };
      const TSize Text = Measure(C->Font(), C->Caption());
      if (auto *L = dynamic_cast<TLabel *>(C)) {
        // One line, or lines broken within the label's width; an autosized label is as wide as
        // its text and must stay within its parent.
        if (L->WordWrap()) {
          Fit(L->Caption(), Measure(C->Font(), C->Caption(), C->Width()).cy, C->Height());
        } else {
          Fit(L->Caption(), Text.cx,
              L->AutoSize() ? Parent->ClientWidth() - C->Left() : C->Width());
          Fit(L->Caption() + " (height)", Text.cy, C->Height());
        }
      } else if (auto *B = dynamic_cast<TBitBtn *>(C)) {
        // The caption centred right of the glyph, clear of the 2-pixel bevel, inside the frame
        // that the default button wears.
        const int Glyph = B->Glyph()->Empty() ? 0 : B->Glyph()->Width() / B->NumGlyphs();
        Fit(C->Caption(), Text.cx, C->Width() - 2 - std::max(B->Margin(), 0) - Glyph - 2 * 2);
      } else if (dynamic_cast<TButton *>(C)) {
        // Qt draws the caption in the button's contents, a pixel clear of their edge.
        auto *W = WidgetOf<QPushButton>(C);
        ASSERT_TRUE(W) << Where;
        QStyleOptionButton O;
        O.initFrom(W);
        O.text = W->text();
        Fit(C->Caption(), Text.cx,
            W->style()->subElementRect(QStyle::SE_PushButtonContents, &O, W).width() - 2);
      } else if (dynamic_cast<TCheckBox *>(C) || dynamic_cast<TRadioButton *>(C)) {
        // The mark, the space after it and the caption, as the style lays them out.
        auto *W = WidgetOf<QAbstractButton>(C);
        ASSERT_TRUE(W) << Where;
        Fit(C->Caption(), Text.cx, C->Width() - (W->sizeHint().width() - Text.cx));
      } else if (dynamic_cast<TGroupBox *>(C)) {
        auto *W = WidgetOf<QGroupBox>(C);
        ASSERT_TRUE(W) << Where;
        Fit(C->Caption(), Text.cx, C->Width() - (W->minimumSizeHint().width() - Text.cx));
      } else if (dynamic_cast<TMemo *>(C)) {
        // Each line of the design stays one line on screen: none wraps.
        auto *W = WidgetOf<QPlainTextEdit>(C);
        ASSERT_TRUE(W) << Where;
        auto *Layout = qobject_cast<QPlainTextDocumentLayout *>(W->document()->documentLayout());
        ASSERT_TRUE(Layout) << Where;
        for (QTextBlock Bl = W->document()->begin(); Bl.isValid(); Bl = Bl.next()) {
          Layout->ensureBlockLayout(Bl);
          ASSERT_GE(Bl.layout()->lineCount(), 1) << Where;
          Fit(Bl.text().toStdString() + " (lines)", Bl.layout()->lineCount(), 1);
        }
      } else if (auto *LB = dynamic_cast<TListBox *>(C)) {
        // Items as wide as the widest leave the room that the list's own margins leave it.
        auto *W = WidgetOf<QListWidget>(C);
        ASSERT_TRUE(W) << Where;
        int Widest = 0;
        for (int K = 0; K < LB->Items()->Count(); ++K)
          Widest = std::max(Widest, Measure(C->Font(), LB->Items()->Strings(K)).cx);
        const int Room = W->viewport()->width() - (W->sizeHintForColumn(0) - Widest);
        for (int K = 0; K < LB->Items()->Count(); ++K)
          Fit(LB->Items()->Strings(K), Measure(C->Font(), LB->Items()->Strings(K)).cx, Room);
      } else if (!C->Caption().empty()) {
        ADD_FAILURE() << Where << " shows a text that this test does not measure";
      }
      if (auto *WC = dynamic_cast<TWinControl *>(C)) Collect(Form, WC);
    }
  }

  std::vector<TFit> Fits;
};

TEST_F(FormText, EveryTextOfTheShippedFormsFitsItsControl) {
  for (const char *File : {"kivhdem1.kfm", "kivhdem2.kfm", "kivhdem3.kfm", "kivhedit.kfm"}) {
    SCOPED_TRACE(File);
    std::unique_ptr<TComponent> Root = kivtest::ReadDescription(ReadFile(File));
    auto *Form = dynamic_cast<TForm *>(Root.get());
    ASSERT_TRUE(Form);
    Form->Show();
    Pump();
    Fits.clear();
    Collect(Form, Form);
    EXPECT_GT(Fits.size(), 1u);
    for (const TFit &F : Fits) EXPECT_LE(F.Need, F.Room) << F.Where << ": \"" << F.Text << '"';
    Form->Hide();
  }
}

} // namespace
