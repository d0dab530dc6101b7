#include <kiv/help/popup.h>

#include <algorithm>
#include <string>
#include <vector>

#include <kiv/help/kivhelp.h>
#include <kiv/winapi/windows.h>

namespace kiv {

namespace {
// Rows of the shadow's 8 x 8 checkerboard, each padded to 16 bits.
constexpr uint8_t ShadowBits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                    0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};

std::vector<TKivHelpPopup *> &LivePopups() {
  static std::vector<TKivHelpPopup *> Popups;
  return Popups;
}

// An entry about to be destroyed: a popup that shows it hides first, and none keeps it.
void EntryGoing(TKivHelpData *Entry) {
  for (TKivHelpPopup *P : std::vector<TKivHelpPopup *>(LivePopups())) {
    if (P->FEntry != Entry) continue;
    if (P->Visible()) P->Hide();
    P->FEntry = nullptr;
  }
}
} // namespace

void MeasureHelpPopup(TCanvas *C, const TKivPopupLook &Look, TRect &TextExtent, TSize &More) {
  C->SetFont(Look.Font);
  More = TSize{0, 0};
  if (Look.HasMore) More = TSize{C->TextWidth(Look.MoreText), C->TextHeight(Look.MoreText)};
  // A rectangle holds 16-bit signed coordinates: wider wrap widths wrap at the widest one.
  TextExtent = Rect(0, 0, std::min(Look.MaxWidth, 32767), 10);
  if (Look.RichText)
    DrawRichText(C->Handle(), Look.Text.c_str(), &TextExtent, DT_CALCRECT | DT_WORDBREAK);
  else
    DrawText(C->Handle(), Look.Text.c_str(), -1, &TextExtent, DT_CALCRECT | DT_WORDBREAK);
}

TRect HelpPopupBox(const TRect &TextExtent) {
  return Rect(0, 0, static_cast<SHORT>(TextExtent.Right + 16),
              static_cast<SHORT>(TextExtent.Bottom + 10));
}

namespace {
// Where the box's text lies: within its margins, and open below.
TRect TextRect(const TRect &Box) {
  TRect TR = Box;
  TR.Left += 8;
  TR.Right -= 8;
  TR.Top += 4;
  TR.Bottom += 10;
  return TR;
}
} // namespace

TRect PaintHelpPopup(TCanvas *C, const TKivPopupLook &Look, const TRect &Box, int MoreHeight) {
  const TRect TR = TextRect(Box);
  TRect MoreRect = Box;
  C->SetFont(Look.Font);
  C->Brush()->SetColor(Look.Color);
  if (Look.HasMore) MoreRect.Bottom += MoreHeight;
  C->Rectangle(0, 0, MoreRect.Right, MoreRect.Bottom);
  HDC DC = C->Handle();
  SetBkMode(DC, TRANSPARENT);
  TRect Drawn = TR;
  if (Look.RichText)
    DrawRichText(DC, Look.Text.c_str(), &Drawn, DT_WORDBREAK);
  else
    DrawText(DC, Look.Text.c_str(), -1, &Drawn, DT_WORDBREAK);
  if (!Look.HasMore) return MoreRect;
  TFontStyles Style = C->Font()->Style();
  if (Style.Contains(TFontStyle::fsBold))
    Style.Exclude(TFontStyle::fsBold);
  else
    Style.Include(TFontStyle::fsBold);
  C->Font()->SetStyle(Style);
  MoreRect.Right = TR.Right;
  MoreRect.Bottom -= 2;
  const std::string More = Look.MoreText.substr(0, 255);
  // Selecting the changed font selects the canvas's opaque background again: the line stays
  // transparent like the text above it.
  DC = C->Handle();
  SetBkMode(DC, TRANSPARENT);
  DrawText(DC, More.c_str(), -1, &MoreRect, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
  return MoreRect;
}

int HelpPopupMoreCut(TCanvas *C, const TKivPopupLook &Look) {
  if (!Look.HasMore) return 0;
  TRect Extent;
  TSize More;
  MeasureHelpPopup(C, Look, Extent, More);
  const int Room = HelpPopupBox(Extent).Right - 8;
  TFont Drawn;
  Drawn.Assign(Look.Font);
  TFontStyles Style = Drawn.Style();
  if (Style.Contains(TFontStyle::fsBold))
    Style.Exclude(TFontStyle::fsBold);
  else
    Style.Include(TFontStyle::fsBold);
  Drawn.SetStyle(Style);
  C->SetFont(&Drawn);
  return std::max(0, C->TextWidth(Look.MoreText.substr(0, 255)) - Room);
}

std::string HelpPopupLinkAt(TCanvas *C, const TKivPopupLook &Look, const TRect &Box, TPoint P) {
  if (!Look.RichText) return {};
  C->SetFont(Look.Font);
  const TRect TR = TextRect(Box);
  return RichTextLinkAt(C->Handle(), Look.Text.c_str(), &TR, DT_WORDBREAK, P);
}

void PaintHelpPopupShadow(HDC DC, const TRect &R) {
  HBITMAP Bits = CreateBitmap(8, 8, 1, 1, ShadowBits);
  SetBkMode(DC, TRANSPARENT);
  // The pattern's 0 bits take the text colour (black) and its 1 bits the background colour
  // (white): what is beneath is kept where the bit is 1 and darkened where it is 0.
  SetTextColor(DC, 0x000000);
  SetBkColor(DC, 0xFFFFFF);
  HBRUSH Pattern = CreatePatternBrush(Bits);
  HGDIOBJ Previous = SelectObject(DC, Pattern);
  PatBlt(DC, R.Left + 6, R.Top + 6, R.Width() - 6, R.Height() - 6, PATAND);
  SelectObject(DC, Previous);
  DeleteObject(Pattern);
  DeleteObject(Bits);
}

TClass TKivHelpPopup::StaticClass() {
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TKivHelpPopup::FormShow>("FormShow"),
      PublishedMethod<&TKivHelpPopup::FormPaint>("FormPaint"),
      PublishedMethod<&TKivHelpPopup::FormKeyDown>("FormKeyDown"),
      PublishedMethod<&TKivHelpPopup::PaintBox1Paint>("PaintBox1Paint"),
      PublishedMethod<&TKivHelpPopup::FormHide>("FormHide"),
      PublishedMethod<&TKivHelpPopup::FormDeactivate>("FormDeactivate"),
      PublishedMethod<&TKivHelpPopup::PaintBox1MouseDown>("PaintBox1MouseDown"),
  };
  static const TFieldInfo Fields[] = {
      PublishedField<&TKivHelpPopup::PaintBox1>("PaintBox1"),
  };
  static const TClassInfo Info("TKivHelpPopup", TForm::StaticClass(),
                               ConstructorOf<TKivHelpPopup>(), {}, Methods, Fields);
  return &Info;
}

TKivHelpPopup::TKivHelpPopup(TComponent *AOwner) : TForm(AOwner) {
  LivePopups().push_back(this);
  SetHelpEntryGoing(&EntryGoing);
}

TKivHelpPopup::~TKivHelpPopup() {
  auto &Live = LivePopups();
  Live.erase(std::remove(Live.begin(), Live.end(), this), Live.end());
  // Freed while shown: the application keeps no handler of a freed popup.
  if (Application->OnDeactivate == TNotifyEvent::Bind<&TKivHelpPopup::AppDeactivate>(this))
    Application->OnDeactivate = FSavedOnDeactivate;
  StrDispose(FText);
  FText = nullptr;
  if (HelpPopup == this) {
    HelpPopup = nullptr;
    PopupCreated = false;
  }
}

void TKivHelpPopup::CreateParams(TCreateParams &Params) {
  TForm::CreateParams(Params);
  // No background: where nothing paints, the screen beneath shows; the screen image under the
  // short-lived popup is kept, so that hiding it makes nothing beneath repaint.
  Params.WindowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  Params.WindowClass.style |= CS_SAVEBITS;
  // Where a compositing manager runs, the screen may show through instead (see FormShow).
  Params.ExStyle |= WS_EX_LAYERED;
}

void TKivHelpPopup::Dispatch(TMessage &Message) {
  if (Message.Msg == WM_ERASEBKGND) return WMEraseBkgnd(Message);
  // A close asked of the popup (a quitting program closes every window) ends the help like a
  // key; the popup may be the application's first form, whose close would end the application.
  if (Message.Msg == WM_CLOSE) {
    if (Visible()) Hide();
    return;
  }
  TForm::Dispatch(Message);
}

void TKivHelpPopup::WMEraseBkgnd(TMessage &Message) {
  Message.Result = 1;
}

TFont *TKivHelpPopup::TextFont() const {
  return CurrentFont ? CurrentFont : Font();
}

int32_t TKivHelpPopup::ContextId() const {
  return FEntry ? FEntry->ContextId : 0;
}

void TKivHelpPopup::FormShow(TObject *) {
  // Another user of the hook may have replaced it since the popup was made.
  SetHelpEntryGoing(&EntryGoing);
  FSavedOnDeactivate = Application->OnDeactivate;
  FDeactivated = false;
  Application->OnDeactivate = TNotifyEvent::Bind<&TKivHelpPopup::AppDeactivate>(this);
  FText = StrNew(FEntry ? FEntry->Text : nullptr);
  FShownText =
      FEntry && FEntry->Utf8 ? std::string(FText ? FText : "") : HelpTextToUtf8(FText, FCodePage);
  FRichText = FEntry && FEntry->RichText;
  PaintBox1->OnMouseMove = TMouseMoveEvent::Bind<&TKivHelpPopup::PaintBox1MouseMove>(this);
  // The shadow ANDs the screen beneath with the form font's colour where the stipple is 0 and
  // with the canvas's brush colour where it is 1: the screen can show through the window only
  // while those are black and white; else the window keeps a picture of it.
  const bool SeeThrough =
      ColorToRGB(Font()->Color()) == clBlack && ColorToRGB(Canvas()->Brush()->Color()) == clWhite;
  const LONG ExStyle = GetWindowLong(Handle(), GWL_EXSTYLE) & ~WS_EX_LAYERED;
  SetWindowLong(Handle(), GWL_EXSTYLE, SeeThrough ? ExStyle | WS_EX_LAYERED : ExStyle);
  FHasMore = ContextId() != 0;
  TSize More;
  MeasureHelpPopup(PaintBox1->Canvas(), Look(), FBoxRect, More);
  if (FHasMore) {
    FMoreWidth = static_cast<uint16_t>(More.cx);
    FMoreHeight = static_cast<uint16_t>(More.cy);
  }
  LayOut();
}

void TKivHelpPopup::LayOut() {
  FBoxRect = HelpPopupBox(FBoxRect);
  const int BW = FBoxRect.Right;
  const int BH = FBoxRect.Bottom;
  PaintBox1->SetWidth(BW);
  PaintBox1->SetHeight(BH);
  if (FHasMore) PaintBox1->SetHeight(BH + 3 + FMoreHeight);
  // The 6 pixels beyond the paint box carry the shadow.
  SetHeight(PaintBox1->Height() + 6);
  SetWidth(PaintBox1->Width() + 6);
  if (FPlace) {
    const TPoint P = FPlace(Width(), Height());
    SetLeft(P.X);
    SetTop(P.Y);
  } else {
    PlaceBesideControl(BW);
  }
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TKivHelpPopup::PlaceBesideControl(int BW) {
  // The box, not the window, is centred on the control's left edge; the popup covers the upper
  // part of the control. It keeps to the monitor that holds the control's top left corner: that
  // monitor's left, right and bottom edges bound it (on one monitor: 0, the screen's width and
  // height). Where the platform does not say where the control's window is, it keeps the popup
  // on the screen itself.
  const bool Clamp = WindowPlacesKnown();
  TRect Mon = Rect(0, 0, Screen->Width(), Screen->Height());
  MONITORINFO Info;
  if (Clamp && GetMonitorInfo(MonitorFromPoint(Point(FControlRect.Left, FControlRect.Top),
                                               MONITOR_DEFAULTTONEAREST),
                              &Info))
    Mon = Info.rcMonitor;
  SetLeft(FControlRect.Left - BW / 2);
  if (Clamp && Left() < Mon.Left) SetLeft(Mon.Left);
  if (Clamp && Left() + Width() > Mon.Right) SetLeft(Mon.Right - Width() - 10);
  SetTop(FControlRect.Top + 8);
  if (Clamp && Top() + Height() > Mon.Bottom) SetTop(Mon.Bottom - Height() - 10);
}

void TKivHelpPopup::FormPaint(TObject *) {
  if (!Visible()) return;
  PaintHelpPopupShadow(Canvas()->Handle(), ClientRect());
}

void TKivHelpPopup::PaintBox1Paint(TObject *) {
  if (!Visible()) return;
  FMoreRect = PaintHelpPopup(PaintBox1->Canvas(), Look(), FBoxRect, FMoreHeight);
}

TKivPopupLook TKivHelpPopup::Look() const {
  TKivPopupLook L;
  L.Text = FShownText;
  L.RichText = FRichText;
  L.Font = TextFont();
  L.Color = FColor;
  L.MaxWidth = CurrentMaxWidth;
  L.MoreText = CurrentMoreText;
  L.HasMore = FHasMore;
  return L;
}

TRect TKivHelpPopup::Hotspot() const {
  return Rect(FMoreRect.Right - FMoreWidth, FMoreRect.Bottom - FMoreHeight, FMoreRect.Right,
              FMoreRect.Bottom);
}

void TKivHelpPopup::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (FHasMore && Key == VK_F1)
    Application->HelpCommand(HELP_CONTEXT, static_cast<uint32_t>(ContextId()));
  Hide();
}

void TKivHelpPopup::PaintBox1MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != TMouseButton::mbLeft) return;
  std::string Href;
  if (FHasMore && PtInRect(Hotspot(), Point(X, Y)))
    Application->HelpCommand(HELP_CONTEXT, static_cast<uint32_t>(ContextId()));
  else
    Href = HelpPopupLinkAt(PaintBox1->Canvas(), Look(), FBoxRect, Point(X, Y));
  // Whoever hears of the link may show help again: this popup is gone by then.
  const THelpLinkEvent OnLink = FOnLink;
  Hide();
  if (!Href.empty() && OnLink) OnLink(Href);
}

void TKivHelpPopup::PaintBox1MouseMove(TObject *, TShiftState, int X, int Y) {
  if (!FRichText) return;
  ShowLinkCursor(!HelpPopupLinkAt(PaintBox1->Canvas(), Look(), FBoxRect, Point(X, Y)).empty());
}

void TKivHelpPopup::ShowLinkCursor(bool OnLink) {
  const TCursor Cursor = OnLink ? crHandPoint : crDefault;
  if (PaintBox1->Cursor() == Cursor) return;
  PaintBox1->SetCursor(Cursor);
  // At once: the window was asked for its cursor before this move, and the next popup shown
  // may be plain.
  Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TKivHelpPopup::FormHide(TObject *) {
  StrDispose(FText);
  FText = nullptr;
  FShownText.clear();
  FRichText = false;
  ShowLinkCursor(false);
  Application->OnDeactivate = FSavedOnDeactivate;
  if (CurrentOnHelpDone) CurrentOnHelpDone(this);
  if (FSavedOnDeactivate && FDeactivated) FSavedOnDeactivate(this);
}

void TKivHelpPopup::FormDeactivate(TObject *) {
  FDeactivated = true;
  Hide();
}

void TKivHelpPopup::AppDeactivate(TObject *) {
  Hide();
}

} // namespace kiv
