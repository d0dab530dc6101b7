// The Qt face from the installed package: a window of plain widgets whose help comes from a
// whatsThis() text, an entry set in code and, for a widget with none, its group box's.
#include <kiv/qtface/popuphelp.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  kiv::PopupHelp help;

  QWidget window;
  auto *group = new QGroupBox(&window);
  group->setObjectName("group");
  group->setWhatsThis("The group's help.");
  auto *inside = new QPushButton("Inside", group);
  auto *ok = new QPushButton("OK", &window);
  ok->setObjectName("ok");
  auto *layout = new QVBoxLayout(&window);
  layout->addWidget(group);
  layout->addWidget(ok);
  help.setHelp("ok", "Sends the order.", 7);

  std::printf("ok: \"%s\" %d; inside: \"%s\"\n", qPrintable(help.helpText(ok)),
              help.helpContext(ok), qPrintable(help.helpText(inside)));
  return 0;
}
