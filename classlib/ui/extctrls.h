// Graphic controls for the look of a form: TBevel (lines and frames in the 3-D style) and
// TPaintBox (a surface its owner paints in OnPaint).
#pragma once

#include <kiv/ui/canvas.h>
#include <kiv/ui/controls.h>
#include <kiv/ui/export.h>

namespace kiv {

// What a bevel draws: a box, a frame, or a line along one side.
enum class KIV_UI_API TBevelShape {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine
};
// Whether a bevel looks pressed in or standing out.
enum class KIV_UI_API TBevelStyle { bsLowered, bsRaised };
//@{
// The types of a bevel's Shape and Style properties.
extern KIV_UI_API const TTypeInfo TypeInfoBevelShape;
extern KIV_UI_API const TTypeInfo TypeInfoBevelStyle;
//@}

// Lowered: shadow (grey) where light would not fall, highlight (white) where it would; raised
// swaps them. bsBox outlines the rectangle, bsFrame etches a double line around it, the line
// shapes draw one etched line along one side.
class KIV_UI_API TBevel : public TGraphicControl {
  KIV_CLASS(TBevel, TGraphicControl)

  // A lowered box.
  explicit TBevel(TComponent *AOwner);

  //@{
  // What the bevel draws.
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  //@}
  //@{
  // Lowered or raised.
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
  //@}
  // A line is a separator, a box or frame a grouping.
  void AccessibleInfo(ACCINFO &Info) const override;

protected:
  void Paint() override;

private:
  TBevelShape FShape = TBevelShape::bsBox;
  TBevelStyle FStyle = TBevelStyle::bsLowered;
};

// OnPaint draws on Canvas, which starts each paint with the control's font and colour.
class KIV_UI_API TPaintBox : public TGraphicControl {
  KIV_CLASS(TPaintBox, TGraphicControl)

  // An empty paint box.
  explicit TPaintBox(TComponent *AOwner);

  // Paints the box on Canvas.
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};

} // namespace kiv
