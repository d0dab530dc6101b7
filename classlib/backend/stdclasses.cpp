// The standard window classes "BUTTON", "EDIT", "LISTBOX" and "SCROLLBAR" driven by their
// messages, and the default window procedure.
#include "backend.h"
#include "widgets.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cstring>

namespace kiv {

namespace backend {
namespace {

TWnd *Check(HWND H) {
  return FindWnd(H);
}

// MaxCount includes the terminating zero, which the result leaves out: "hello" with a MaxCount of
// 4 copies "hel" and returns 3. A null buffer or a zero count returns 0 at once; the subtraction
// below would otherwise wrap to a huge size.
LRESULT CopyText(const std::string &Text, WPARAM MaxCount, LPARAM Buffer) {
  char *Out = reinterpret_cast<char *>(Buffer);
  if (!Out || MaxCount == 0) return 0;
  size_t N = std::min(Text.size(), static_cast<size_t>(MaxCount) - 1);
  std::memcpy(Out, Text.data(), N);
  Out[N] = 0;
  return static_cast<LRESULT>(N);
}

// A null pointer counts as an empty text, so WM_SETTEXT with LP 0 clears it.
std::string ArgText(LPARAM LP) {
  const char *S = reinterpret_cast<const char *>(LP);
  return S ? std::string(S) : std::string();
}

// Multi-line text is CR LF on the platform and LF in Qt.
QString ToQLines(const std::string &S) {
  QString Q = ToQ(S);
  // Pairs go first: replacing single CRs first would turn each CR LF into two line breaks.
  Q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Q.replace(QChar('\r'), QChar('\n'));
  return Q;
}
// Each line break grows by one character: "a\nb" comes back as the four characters a, CR, LF, b,
// and the text lengths told to the program count them so.
std::string FromQLines(QString Q) {
  Q.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQ(Q);
}

// The handle is kept as given, even without a widget. With a null one the widget shows the default
// font while WM_GETFONT still answers null. A nonzero LP asks for a repaint.
void SetFontMessage(TWnd *W, WPARAM WP, LPARAM LP) {
  W->Font = reinterpret_cast<HFONT>(WP);
  if (!W->Widget) return;
  W->Widget->setFont(FontOf(W->Font ? W->Font : DefaultGuiFont()));
  if (LP) W->Widget->update();
}

// An owner-drawn list box's items: each of the height LB_SETITEMHEIGHT gave, drawn by the list
// box's parent on WM_DRAWITEM.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  // Holds the list's handle, not its TWnd, and looks it up at each paint, so a handle that is no
  // longer known just draws nothing.
  TOwnerDrawDelegate(HWND List, QObject *Parent) : QStyledItemDelegate(Parent), FList(List) {}

  int ItemHeight() const { return FItemHeight; }
  // The signal makes the view lay its rows out again. The items have uniform sizes, so one index
  // stands for all; in an empty list it is an invalid one, and the height still holds for items
  // added later.
  void SetItemHeight(int Value, const QModelIndex &Any) {
    FItemHeight = Value;
    Q_EMIT sizeHintChanged(Any);
  }

  QSize sizeHint(const QStyleOptionViewItem &O, const QModelIndex &) const override {
    return {O.rect.width(), FItemHeight};
  }

  // Fills a DRAWITEMSTRUCT for one row and sends it to the parent while Qt's painter is open. The
  // structure and its DC live only for this call, so the handler must not keep either.
  void paint(QPainter *P, const QStyleOptionViewItem &O, const QModelIndex &I) const override {
    TWnd *W = FindWnd(FList);
    if (!W || !W->Parent) return;
    DRAWITEMSTRUCT D;
    D.CtlType = ODT_LISTBOX;
    D.CtlID = static_cast<UINT>(W->Id);
    D.itemID = static_cast<UINT>(I.row());
    D.itemAction = ODA_DRAWENTIRE;
    // The states add up: a selected row with the focus in an enabled list gets ODS_SELECTED and
    // ODS_FOCUS together.
    if (O.state & QStyle::State_Selected) D.itemState |= ODS_SELECTED;
    if (O.state & QStyle::State_HasFocus) D.itemState |= ODS_FOCUS;
    if (!(O.state & QStyle::State_Enabled)) D.itemState |= ODS_DISABLED;
    D.hwndItem = FList;
    D.rcItem = Bounds(O.rect.x(), O.rect.y(), O.rect.width(), O.rect.height());
    // The DC draws through Qt's own painter. Save and restore keep what the handler changes from
    // reaching the next row, and the DC is released before the painter is restored.
    P->save();
    D.hDC = CreatePaintDC(W, P);
    IntersectClipRect(D.hDC, D.rcItem.Left, D.rcItem.Top, D.rcItem.Right, D.rcItem.Bottom);
    HWND Parent = W->Parent->Handle;
    Guarded([&] { SendMessage(Parent, WM_DRAWITEM, D.CtlID, reinterpret_cast<LPARAM>(&D)); });
    ReleasePaintDC(D.hDC);
    P->restore();
  }

private:
  HWND FList;
  int FItemHeight = 16;
};

// Null for a list made without LBS_OWNERDRAWFIXED, which keeps Qt's delegate; the item height
// messages tell the two kinds apart by this.
TOwnerDrawDelegate *OwnerDraw(QListWidget *L) {
  return dynamic_cast<TOwnerDrawDelegate *>(L->itemDelegate());
}

// Horizontal part only; ES_CENTER wins when both bits are set.
Qt::Alignment EditAlignment(DWORD Style) {
  if (Style & ES_CENTER) return Qt::AlignHCenter;
  if (Style & ES_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

} // namespace

// Tells whether Msg is the one now pending on W, and if so records that the window procedure
// passed it on to the default handling. Another message sent meanwhile does not match and leaves
// the record alone.
bool RequestDefault(TWnd *W, UINT Msg) {
  if (!W || !W->Pending || W->Pending->Msg != Msg) return false;
  W->Pending->Requested = true;
  return true;
}

// Builds the widget for the window's class and style and returns it without storing it in
// W->Widget. W->Class, W->Style and W->Handle must be set before the call; W->Font is set here,
// except for plain windows.
QWidget *CreateWidget(TWnd *W, QWidget *Parent) {
  QWidget *Wg = nullptr;
  const DWORD S = W->Style;
  switch (W->Class->Kind) {
  case TWidgetKind::Button: {
    // The type is a number within the mask, not a set of flags, so it is compared whole.
    DWORD Type = S & BS_TYPEMASK;
    if (Type == BS_CHECKBOX || Type == BS_AUTOCHECKBOX || Type == BS_3STATE ||
        Type == BS_AUTO3STATE) {
      auto *C = new TCheckWidget(Parent);
      C->setTristate(Type == BS_3STATE || Type == BS_AUTO3STATE);
      Wg = C;
    } else if (Type == BS_RADIOBUTTON || Type == BS_AUTORADIOBUTTON) {
      Wg = new TRadioWidget(Parent);
    } else if (Type == BS_GROUPBOX) {
      Wg = new TGroupWidget(Parent);
      Wg->setFocusPolicy(Qt::NoFocus);
    } else {
      auto *B = new TButtonWidget(Parent);
      // In a QDialog, Qt would make an auto-default button the default one as it gets the focus.
      // Here only the style decides, at creation or by BM_SETSTYLE.
      B->setAutoDefault(false);
      B->setDefault(Type == BS_DEFPUSHBUTTON);
      Wg = B;
    }
    // A button takes the focus on a press of the left button only (see TranslateMouse): Qt would
    // give it the focus on a press of any button.
    if (Type != BS_GROUPBOX) Wg->setFocusPolicy(Qt::TabFocus);
    break;
  }
  case TWidgetKind::Edit:
    if (S & ES_MULTILINE) {
      auto *M = new TMemoWidget(Parent);
      M->setLineWrapMode((S & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                              : QPlainTextEdit::WidgetWidth);
      M->setVerticalScrollBarPolicy((S & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
      M->setHorizontalScrollBarPolicy((S & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
      M->setReadOnly(S & ES_READONLY);
      M->setTabChangesFocus(true);
      // The option is a copy, so it has to be set back to take effect.
      QTextOption O = M->document()->defaultTextOption();
      O.setAlignment(EditAlignment(S));
      M->document()->setDefaultTextOption(O);
      // The toolkit's own cut/copy/paste menu would open where the program offers none.
      M->setContextMenuPolicy(Qt::NoContextMenu);
      Wg = M;
    } else {
      auto *E = new TLineEditWidget(Parent);
      E->setAlignment(EditAlignment(S) | Qt::AlignVCenter);
      E->setReadOnly(S & ES_READONLY);
      if (S & ES_PASSWORD) E->setEchoMode(QLineEdit::Password);
      E->setContextMenuPolicy(Qt::NoContextMenu);
      Wg = E;
    }
    break;
  case TWidgetKind::ListBox: {
    auto *L = new TListWidget(Parent);
    L->setVerticalScrollBarPolicy((S & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
    L->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (S & LBS_OWNERDRAWFIXED) {
      // A view does not own its delegate; the list as parent deletes it.
      L->setItemDelegate(new TOwnerDrawDelegate(W->Handle, L));
      L->setUniformItemSizes(true);
    }
    Wg = L;
    break;
  }
  case TWidgetKind::ScrollBar: {
    auto *B = new TScrollBarWidget(Parent);
    B->setOrientation((S & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    B->setRange(0, 100);
    B->setFocusPolicy(Qt::NoFocus);
    Wg = B;
    break;
  }
  case TWidgetKind::Plain:
    Wg = new TPlainWidget(Parent);
    Wg->setFocusPolicy(Qt::NoFocus);
    break;
  }
  if (W->Class->Kind != TWidgetKind::Plain) {
    W->Font = DefaultGuiFont();
    Wg->setFont(FontOf(W->Font));
  }
  return Wg;
}

// Either Btn or Group is null, as a group box is no QAbstractButton, so each use tests its own
// pointer. Messages without a case, WM_GETTEXT among them, go to DefWindowProc, which answers from
// W->Text.
LRESULT ButtonProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = Check(H);
  if (!W || !W->Widget) return 0;
  auto *Btn = qobject_cast<QAbstractButton *>(W->Widget.data());
  auto *Group = qobject_cast<QGroupBox *>(W->Widget.data());
  switch (Msg) {
  case WM_SETTEXT:
    W->Text = ArgText(LP);
    if (Btn) {
      Btn->setText(ToQ(W->Text));
      // Mnemonics reach buttons through the class library's dialog keys, not Qt shortcuts.
      Btn->setShortcut(QKeySequence());
    }
    if (Group) Group->setTitle(ToQ(W->Text));
    return TRUE;
  case BM_GETCHECK:
    // The third state is tested first because isChecked() is true in it as well.
    if (auto *C = qobject_cast<QCheckBox *>(Btn))
      return C->checkState() == Qt::PartiallyChecked ? 2 : C->isChecked() ? 1 : 0;
    return Btn && Btn->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  case BM_SETCHECK:
    if (auto *C = qobject_cast<QCheckBox *>(Btn)) {
      C->setCheckState(WP == 2 ? Qt::PartiallyChecked : WP ? Qt::Checked : Qt::Unchecked);
    } else if (Btn && Btn->isCheckable()) {
      // An auto-exclusive button refuses to go off by itself; the class library may say so.
      bool Excl = Btn->autoExclusive();
      if (!WP) Btn->setAutoExclusive(false);
      Btn->setChecked(WP != 0);
      Btn->setAutoExclusive(Excl);
    }
    return 0;
  case BM_SETSTYLE:
    W->Style = (W->Style & ~BS_TYPEMASK) | (static_cast<DWORD>(WP) & BS_TYPEMASK);
    if (auto *P = qobject_cast<QPushButton *>(Btn))
      P->setDefault((WP & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    return 0;
  case BM_CLICK:
    if (Btn && Btn->isEnabled()) Btn->click();
    return 0;
  case WM_GETDLGCODE: {
    // Answered first: Btn is null for a group box, so it would otherwise fall through to
    // DLGC_BUTTON.
    if (Group) return DLGC_STATIC;
    if (qobject_cast<QRadioButton *>(Btn)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (auto *P = qobject_cast<QPushButton *>(Btn))
      return DLGC_BUTTON | (P->isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return DLGC_BUTTON;
  }
  case WM_SETFONT: SetFontMessage(W, WP, LP); return 0;
  default: return DefWindowProc(H, Msg, WP, LP);
  }
}

LRESULT EditProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = Check(H);
  if (!W || !W->Widget) return 0;
  auto *Line = qobject_cast<QLineEdit *>(W->Widget.data());
  auto *Memo = qobject_cast<QPlainTextEdit *>(W->Widget.data());
  // Reads the widget, since W->Text holds only what WM_SETTEXT last set, not what the user typed
  // since.
  auto Text = [&]() -> std::string {
    if (Line) return FromQ(Line->text());
    if (Memo) return FromQLines(Memo->toPlainText());
    return W->Text;
  };
  switch (Msg) {
  case WM_SETTEXT:
    W->Text = ArgText(LP);
    if (Line) Line->setText(ToQ(W->Text));
    if (Memo) Memo->setPlainText(ToQLines(W->Text));
    return TRUE;
  case WM_GETTEXT: return CopyText(Text(), WP, LP);
  case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Text().size());
  case EM_SETREADONLY:
    if (Line) Line->setReadOnly(WP != 0);
    if (Memo) Memo->setReadOnly(WP != 0);
    // The style bit follows the widget, so that W->Style tells the current state.
    W->Style = WP ? (W->Style | ES_READONLY) : (W->Style & ~ES_READONLY);
    return TRUE;
  // An empty document still has one block, so the answer is at least 1, as for a line edit.
  case EM_GETLINECOUNT: return Memo ? Memo->document()->blockCount() : 1;
  case EM_LIMITTEXT:
    // Zero lifts the program's limit, back to QLineEdit's own default.
    if (Line) Line->setMaxLength(WP ? static_cast<int>(WP) : 32767);
    return 0;
  case EM_GETMODIFY: return Line ? Line->isModified() : Memo ? Memo->document()->isModified() : 0;
  case EM_SETMODIFY:
    if (Line) Line->setModified(WP != 0);
    if (Memo) Memo->document()->setModified(WP != 0);
    return 0;
  case EM_SETSEL:
    // QLineEdit takes a start and a length: WP 2 and LP 5 become setSelection(2, 3). The
    // subtraction is signed, so an end before the start gives a negative length.
    if (Line)
      Line->setSelection(static_cast<int>(WP), static_cast<int>(LP - static_cast<LPARAM>(WP)));
    if (Memo) {
      QTextCursor C = Memo->textCursor();
      // characterCount() includes the final paragraph separator: "abc" counts 4, so its last
      // position is 3, and an end of 10 is cut to 3.
      int Len = Memo->document()->characterCount() - 1;
      // The first call places anchor and position, the second moves the position alone. The cursor
      // is a copy, so nothing is selected until setTextCursor.
      C.setPosition(std::clamp(static_cast<int>(WP), 0, Len));
      C.setPosition(std::clamp(static_cast<int>(LP), 0, Len), QTextCursor::KeepAnchor);
      Memo->setTextCursor(C);
    }
    return 0;
  case EM_REPLACESEL:
    // Both inserts replace the selection, or insert at the cursor when there is none.
    if (Line) Line->insert(ToQ(ArgText(LP)));
    if (Memo) Memo->insertPlainText(ToQLines(ArgText(LP)));
    return 0;
  case WM_GETDLGCODE: {
    LRESULT Code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    // Enter makes a new line in a multi-line edit that wants it; Escape stays the dialog's.
    if (Memo && WP == VK_RETURN && (W->Style & ES_WANTRETURN)) Code |= DLGC_WANTALLKEYS;
    return Code;
  }
  case WM_SETFONT: SetFontMessage(W, WP, LP); return 0;
  default: return DefWindowProc(H, Msg, WP, LP);
  }
}

LRESULT ListBoxProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = Check(H);
  if (!W || !W->Widget) return 0;
  auto *L = qobject_cast<QListWidget *>(W->Widget.data());
  if (!L) return DefWindowProc(H, Msg, WP, LP);
  // An index of -1 arrives as a huge unsigned number; the signed cast makes it fail the first
  // test.
  auto Valid = [&](WPARAM I) {
    return static_cast<intptr_t>(I) >= 0 && static_cast<int>(I) < L->count();
  };
  switch (Msg) {
  // A sorted list puts the text before the first item greater than it, ignoring case: "b" goes to
  // index 1 of "a", "C". Equal texts go after those already there. This relies on the items being
  // in order, which LB_INSERTSTRING does not look after.
  case LB_ADDSTRING: {
    QString S = ToQ(ArgText(LP));
    int At = L->count();
    if (W->Style & LBS_SORT)
      for (int I = 0; I < L->count(); ++I)
        if (QString::compare(S, L->item(I)->text(), Qt::CaseInsensitive) < 0) {
          At = I;
          break;
        }
    L->insertItem(At, S);
    return At;
  }
  case LB_INSERTSTRING: {
    int At = static_cast<int>(static_cast<intptr_t>(WP));
    // -1, or an index past the end, appends; the result tells where the item went.
    if (At < 0 || At > L->count()) At = L->count();
    L->insertItem(At, ToQ(ArgText(LP)));
    return At;
  }
  case LB_DELETESTRING:
    if (!Valid(WP)) return LB_ERR;
    // takeItem hands the item over to the caller, who must delete it.
    delete L->takeItem(static_cast<int>(WP));
    return L->count();
  case LB_RESETCONTENT: L->clear(); return 0;
  case LB_GETCOUNT: return L->count();
  case LB_SETCURSEL:
    // -1 is how a program clears the selection, and the answer is LB_ERR then too.
    if (!Valid(WP)) {
      L->setCurrentRow(-1);
      return LB_ERR;
    }
    L->setCurrentRow(static_cast<int>(WP));
    return static_cast<LRESULT>(WP);
  case LB_GETCURSEL: {
    int R = L->currentRow();
    // Qt's current row can be unselected, so being current is not enough.
    return R >= 0 && L->item(R)->isSelected() ? R : LB_ERR;
  }
  case LB_GETTEXTLEN:
    return Valid(WP) ? static_cast<LRESULT>(FromQ(L->item(static_cast<int>(WP))->text()).size())
                     : LB_ERR;
  // No size comes with the buffer: it must hold what LB_GETTEXTLEN answers plus one for the
  // terminating zero, 4 bytes for a length of 3.
  case LB_GETTEXT: {
    if (!Valid(WP) || !LP) return LB_ERR;
    std::string S = FromQ(L->item(static_cast<int>(WP))->text());
    std::memcpy(reinterpret_cast<char *>(LP), S.c_str(), S.size() + 1);
    return static_cast<LRESULT>(S.size());
  }
  case LB_SETITEMHEIGHT:
    if (TOwnerDrawDelegate *D = OwnerDraw(L); D && LOWORD(LP) > 0)
      D->SetItemHeight(LOWORD(LP), L->model()->index(0, 0));
    return 0;
  case LB_GETITEMHEIGHT:
    if (TOwnerDrawDelegate *D = OwnerDraw(L)) return D->ItemHeight();
    // Without the delegate the first row's laid-out height stands for all; an empty list has no
    // row to measure, so its font's height does.
    return L->count() ? L->visualItemRect(L->item(0)).height() : L->fontMetrics().height();
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_SETFONT: SetFontMessage(W, WP, LP); return 0;
  default: return DefWindowProc(H, Msg, WP, LP);
  }
}

// The platform's range is nMin to nMax with a page of nPage, the thumb's from nMin to
// nMax - (nPage - 1); Qt's is the thumb's. What the program sets tells the parent nothing (the
// user's actions are told in events.cpp).
LRESULT ScrollBarProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = Check(H);
  if (!W || !W->Widget) return 0;
  auto *B = qobject_cast<QScrollBar *>(W->Widget.data());
  if (!B) return DefWindowProc(H, Msg, WP, LP);
  switch (Msg) {
  case SBM_SETPOS: {
    const int Old = B->value();
    // Holds back the bar's signals until the end of this block, so the change is not taken for the
    // user's.
    const QSignalBlocker Quiet(B);
    B->setValue(static_cast<int>(static_cast<intptr_t>(WP)));
    return Old;
  }
  case SBM_GETPOS: return B->value();
  case SBM_SETSCROLLINFO: {
    const auto *I = reinterpret_cast<const SCROLLINFO *>(LP);
    if (!I) return 0;
    const QSignalBlocker Quiet(B);
    // A range of 0 to 99 with a page of 10 gives Qt 0 to 90. A page of 0 gives 0 to 99, with a
    // page step of 1. Without SIF_PAGE the current page step counts.
    const int Page = (I->fMask & SIF_PAGE) ? static_cast<int>(I->nPage) : B->pageStep();
    if (I->fMask & SIF_PAGE) B->setPageStep(std::max(Page, 1));
    if (I->fMask & SIF_RANGE)
      B->setRange(I->nMin, std::max(I->nMin, I->nMax - std::max(Page - 1, 0)));
    // Set after the range, because setValue clamps to the range in force.
    if (I->fMask & SIF_POS) B->setValue(I->nPos);
    return B->value();
  }
  case SBM_GETSCROLLINFO: {
    auto *I = reinterpret_cast<SCROLLINFO *>(LP);
    if (!I) return FALSE;
    I->nMin = B->minimum();
    I->nPage = static_cast<UINT>(B->pageStep());
    // The reverse of SBM_SETSCROLLINFO: a Qt maximum of 90 with a page of 10 is told as 99.
    I->nMax = B->maximum() + std::max(B->pageStep() - 1, 0);
    I->nPos = B->value();
    I->nTrackPos = B->sliderPosition();
    return TRUE;
  }
  default: return DefWindowProc(H, Msg, WP, LP);
  }
}

} // namespace backend

using namespace backend;

LRESULT DefWindowProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  TWnd *W = FindWnd(H);
  if (!W) return 0;
  // Done before the switch, so a pending message is marked even when no case below handles it.
  bool FromQt = RequestDefault(W, Msg);
  switch (Msg) {
  case WM_SETTEXT:
    W->Text = ArgText(LP);
    // Only a top-level window shows its text as a title; a child's is just stored.
    if (!W->IsChild() && W->Widget) W->Widget->setWindowTitle(TitleText(ToQ(W->Text)));
    return TRUE;
  case WM_GETTEXT: return CopyText(W->Text, WP, LP);
  case WM_GETTEXTLENGTH: return static_cast<LRESULT>(W->Text.size());
  case WM_ERASEBKGND: {
    HBRUSH B = W->Class->Background;
    // 0 tells the sender that nothing was erased: there is no brush, the null brush, or no DC in
    // WP.
    if (!B || B == StockNullBrush() || !WP) return 0;
    TRect R;
    GetClientRect(H, &R);
    FillRect(reinterpret_cast<HDC>(WP), &R, B);
    return 1;
  }
  case WM_PAINT:
    // A standard control's paint that came from Qt is only marked as requested above. A plain
    // window, or a WM_PAINT the program sent itself, goes through an empty paint cycle here.
    if (!FromQt || W->Class->Kind == TWidgetKind::Plain) {
      PAINTSTRUCT PS;
      BeginPaint(H, &PS);
      EndPaint(H, &PS);
    }
    return 0;
  case WM_CLOSE:
    // A close that came from Qt is only marked as requested; destroying the window here is for a
    // WM_CLOSE the program sent.
    if (!FromQt) DestroyWindow(H);
    return 0;
  case WM_ACTIVATE:
    // Focus already inside the window stays, so activation does not take it from a child control.
    if (LOWORD(WP) != WA_INACTIVE && !(FocusWnd() && IsInside(FocusWnd(), W))) MoveFocus(W);
    return 0;
  case WM_SETCURSOR:
    // Only plain windows take the class cursor; the standard controls keep the one their widget
    // has.
    if (W->Class->Kind == TWidgetKind::Plain && W->Widget) {
      if (const QCursor *C = CursorOf(W->Class->Cursor))
        W->Widget->setCursor(*C);
      else
        W->Widget->unsetCursor();
    }
    return FALSE;
  case WM_SETFONT: W->Font = reinterpret_cast<HFONT>(WP); return 0;
  case WM_GETFONT: return reinterpret_cast<LRESULT>(W->Font);
  case WM_SYSCOMMAND:
    // The low four bits of WP are not part of the command, so 0xF063 still matches SC_CLOSE
    // (0xF060). Sending WM_CLOSE lets the window's own procedure decide about closing.
    if ((WP & 0xFFF0) == SC_CLOSE) SendMessage(H, WM_CLOSE, 0, 0);
    return 0;
  default: return 0;
  }
}

} // namespace kiv
