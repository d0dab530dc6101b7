/*
 * Builds the run-time class record of the editor form: its name, parent class, constructor and the
 * component pointers listed by name.
 */
#include <kiv/help/kivhedit.h>

namespace kiv {

TClass TKivHelpEditor::StaticClass() {
  // Each string is written separately from its member pointer, so renaming a member means changing
  // both.
  static const TFieldInfo Fields[] = {
      PublishedField<&TKivHelpEditor::NameHeading>("NameHeading"),
      PublishedField<&TKivHelpEditor::ContextHeading>("ContextHeading"),
      PublishedField<&TKivHelpEditor::TextHeading>("TextHeading"),
      PublishedField<&TKivHelpEditor::ControlList>("ControlList"),
      PublishedField<&TKivHelpEditor::HelpMemoLabel>("HelpMemoLabel"),
      PublishedField<&TKivHelpEditor::HelpMemo>("HelpMemo"),
      PublishedField<&TKivHelpEditor::ContextEditLabel>("ContextEditLabel"),
      PublishedField<&TKivHelpEditor::ContextEdit>("ContextEdit"),
      PublishedField<&TKivHelpEditor::DoneBtn>("DoneBtn"),
  };
  // Made once, on the first call; later calls return the same address, so class pointers can be
  // compared.
  static const TClassInfo Info("TKivHelpEditor", TForm::StaticClass(),
                               ConstructorOf<TKivHelpEditor>(), {}, {}, Fields);
  return &Info;
}

} // namespace kiv
