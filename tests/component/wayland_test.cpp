// Where no window is told its place (Wayland; the build runs these under weston, and they skip on
// any other platform): the popup belongs to its control's form and is placed by the rules relative
// to that form alone, past the form's edges too, since only the compositor knows the monitors.
#include "popupfixture.h"

using namespace popuptest;

namespace {

using WaylandPopup = HelpTest;

TEST_F(WaylandPopup, BelongsToItsControlsFormAndStandsWhereTheRulesPutItUnclamped) {
  if (WindowPlacesKnown()) GTEST_SKIP() << "windows are told their place here";
  THelpTestForm *Form = ShownForm();
  // Wide enough that half the box reaches past the form's left edge, 30 pixels from the control.
  AddHelp(Form->KivHelp1, "RadioButton1",
          "A help text long enough to make the box much wider than sixty pixels.");
  Form->KivHelp1->ControlHelp(Form->RadioButton1);
  Pump();
  ASSERT_TRUE(HelpPopup && HelpPopup->Visible());
  EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtr(HelpPopup->Handle(), GWW_HWNDPARENT)),
            Form->Handle());
  TPoint Origin = Point(0, 0);
  ClientToScreen(Form->Handle(), &Origin);
  const TRect Control = ControlScreenRect(Form->RadioButton1);
  const int BoxWidth = HelpPopup->Width() - 6;
  ASSERT_GT(BoxWidth / 2, Control.Left - Origin.X);
  EXPECT_EQ(HelpPopup->Left(), Control.Left - BoxWidth / 2);
  EXPECT_LT(HelpPopup->Left(), Origin.X);
  EXPECT_EQ(HelpPopup->Top(), Control.Top + 8);
  HelpPopup->Hide();
}

} // namespace
