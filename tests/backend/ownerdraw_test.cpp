// Owner-drawn list boxes: each item as high as ItemHeight says, drawn by the list box's OnDrawItem
// on the item's own rectangle, with its index and state; without a handler, its text on the
// list's colour or the selection's.
#include "qtapp.h"
#include <kiv/ui/forms.h>
#include <kiv/ui/stdedits.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <vector>

using namespace kiv;

namespace {

using qtapp::EnsureQt;

using qtapp::Pump;

struct TDrawn {
  int Index;
  TRect Rect;
  bool Selected;
};

struct TRecorder {
  std::vector<TDrawn> Calls;
  int Base = 100;
};

// Fills each item with a colour of its own, the selected one black.
void DrawOne(TObject *Self, TWinControl *Control, int Index, TRect R, TOwnerDrawState State) {
  auto *Rec = reinterpret_cast<TRecorder *>(Self);
  bool Selected = State.Contains(TOwnerDrawStateItem::odSelected);
  Rec->Calls.push_back({Index, R, Selected});
  TCanvas *C = static_cast<TListBox *>(Control)->Canvas();
  C->Brush()->SetColor(Selected ? clBlack
                                : RGB(0, 0, static_cast<uint8_t>(Rec->Base + 50 * Index)));
  // Beyond the item's rectangle: the drawing is clipped to it.
  C->FillRect(Rect(R.Left, R.Top - 5, R.Right, R.Bottom + 5));
}

class OwnerDraw : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQt();
    Application->Reset();
    Form = new TForm(Application);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(20, 20, 200, 120);
    List = new TListBox(Form);
    List->SetParent(Form);
    List->SetBounds(10, 10, 150, 100);
    List->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    List->SetItemHeight(20);
    for (const char *S : {"one", "two", "three"}) List->Items()->Add(S);
  }
  void TearDown() override {
    delete Form;
    Pump();
  }
  // The list's items as they show now, in the coordinates the items are drawn in.
  QImage Shot() {
    Form->Show();
    Pump();
    QAbstractScrollArea *W = nullptr;
    for (QWidget *Each : QApplication::allWidgets())
      if (Each->inherits("QListWidget") && Each->isVisible())
        W = static_cast<QAbstractScrollArea *>(Each);
    EXPECT_NE(W, nullptr);
    if (!W) return {};
    EXPECT_TRUE(QTest::qWaitFor([&] { return W->window()->windowHandle()->isExposed(); }, 5000));
    return W->viewport()->grab().toImage();
  }
  static QRgb Blue(int Index) { return qRgb(0, 0, 100 + 50 * Index); }

  TForm *Form = nullptr;
  TListBox *List = nullptr;
};

TEST_F(OwnerDraw, TheHandlerDrawsEachItemInItsRectangleWithItsState) {
  TRecorder Rec;
  List->OnDrawItem = TDrawItemEvent(reinterpret_cast<TObject *>(&Rec), &DrawOne);
  List->SetItemIndex(1);
  QImage I = Shot();
  ASSERT_FALSE(I.isNull());
  EXPECT_EQ(SendMessage(List->Handle(), LB_GETITEMHEIGHT, 0, 0), 20);
  ASSERT_GE(Rec.Calls.size(), 3u);
  for (const TDrawn &D : Rec.Calls) {
    SCOPED_TRACE(D.Index);
    EXPECT_EQ(D.Rect.Height(), 20);
    EXPECT_EQ(D.Rect.Top - Rec.Calls.front().Rect.Top, 20 * (D.Index - Rec.Calls.front().Index));
    EXPECT_EQ(D.Selected, D.Index == 1);
  }
  // Each item's 20 rows, and nothing of its neighbours' drawing beyond their rectangles.
  const TDrawn &First = Rec.Calls.front();
  auto At = [&](int Index, int Dy) {
    return I.pixel(First.Rect.Left + 5, First.Rect.Top + 20 * (Index - First.Index) + Dy);
  };
  EXPECT_EQ(At(0, 0), Blue(0));
  EXPECT_EQ(At(0, 19), Blue(0));
  EXPECT_EQ(At(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(At(1, 19), qRgb(0, 0, 0));
  EXPECT_EQ(At(2, 0), Blue(2));
  // Invalidated, the items are drawn again on the screen (not only in a grab).
  Rec.Base = 90;
  Rec.Calls.clear();
  List->Invalidate();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    Pump();
    return !Rec.Calls.empty();
  }));
  I = Shot();
  EXPECT_EQ(At(2, 0), qRgb(0, 0, 190));
}

TEST_F(OwnerDraw, WithoutAHandlerTheSelectedItemTakesTheSelectionColours) {
  List->SetItemIndex(0);
  QImage I = Shot();
  ASSERT_FALSE(I.isNull());
  const TColor H = ColorToRGB(clHighlight), Win = ColorToRGB(List->Color());
  int Highlight = 0, Window = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      QRgb P = I.pixel(X, Y);
      Highlight += P == qRgb(H & 0xFF, (H >> 8) & 0xFF, (H >> 16) & 0xFF);
      Window += P == qRgb(Win & 0xFF, (Win >> 8) & 0xFF, (Win >> 16) & 0xFF);
    }
  // The first item's 20 rows, less its text, in the selection's colour; the rest the list's.
  EXPECT_GT(Highlight, 20 * 100);
  EXPECT_LT(Highlight, 20 * 150);
  EXPECT_GT(Window, Highlight);
}

} // namespace
