// What each kind of comment of a public header documents, as the API reference reads them. A
// name that begins with "Undocumented" must be reported as undocumented; no other name may be.
// (Doxygen reports no class that has no members: the undocumented class has one.)
#pragma once

namespace fixture {

// A comment on lines of its own documents what follows.
void Documented();

void DocumentedByItsTrailingComment(); // a comment after a declaration documents that one
void UndocumentedBelowATrailingComment();

// ---- A heading without a group documents nothing below it
void UndocumentedBelowAHeading();

// ---- A heading that names a group. Its text is the group's.
//@{
// The first member's comment, which the members without one share.
inline constexpr int GroupedFirst = 1;
inline constexpr int GroupedSecond = 2;
//@}
int UndocumentedAfterAGroup();

// ---------------------------------------------------------------------------------------------
// A class below a ruler, its class information declared by the class library's macro.
class TDocumented : public TObject {
  KIV_CLASS(TDocumented, TObject)

  //@{
  // A pair that one comment documents.
  int Value() const;
  void SetValue(int NewValue);
  //@}
  int UndocumentedMember();
};

class UndocumentedClass {
public:
  // A documented member of an undocumented class.
  void Member();
};

} // namespace fixture
