// Popup menus as QMenu, shown with QMenu::exec at the point asked for.
#include "backend.h"
#include <kiv/winapi/winmenu.h>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kiv {

namespace backend {
namespace {

struct TMenuItemRec {
  UINT Flags = 0;
  uintptr_t Id = 0; // the submenu's handle with MF_POPUP
  std::string Text;
};

struct TMenuRec {
  std::vector<TMenuItemRec> Items;
};

// Owns each live menu under its handle. A TMenuRec pointer got from FindMenu is good only until
// DestroyMenu erases that entry.
std::map<uintptr_t, std::unique_ptr<TMenuRec>> &Menus() {
  static std::map<uintptr_t, std::unique_ptr<TMenuRec>> M;
  return M;
}
// Handles count up from here and are not handed out again, so a handle kept after DestroyMenu
// finds nothing instead of a newer menu.
uintptr_t NextMenu = 0x5000;

TMenuRec *FindMenu(HMENU H) {
  auto It = Menus().find(reinterpret_cast<uintptr_t>(H));
  return It == Menus().end() ? nullptr : It->second.get();
}

// Fills Q from the menu record; the chosen action carries its item's id. Submenus nest only
// as deep as they were appended, and a menu appended into itself is not followed again. Each
// menu, a window of its own, is told the forms' face: it would not inherit it.
void Fill(QMenu *Q, const TMenuRec *M, std::vector<const TMenuRec *> &Path) {
  Q->setFont(FontOf(DefaultGuiFont()));
  Path.push_back(M);
  for (const TMenuItemRec &I : M->Items) {
    if (I.Flags & MF_SEPARATOR) {
      Q->addSeparator();
      continue;
    }
    const bool Disabled = (I.Flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (I.Flags & MF_POPUP) {
      const TMenuRec *Sub = FindMenu(reinterpret_cast<HMENU>(I.Id));
      // Path holds just the menus being filled above this point. With A in B in A the inner A is
      // left out, while one submenu appended in two places is filled twice. A submenu destroyed on
      // its own since it was appended is left out too.
      if (!Sub || std::find(Path.begin(), Path.end(), Sub) != Path.end()) continue;
      QMenu *SubQ = Q->addMenu(ToQ(I.Text));
      SubQ->setEnabled(!Disabled);
      Fill(SubQ, Sub, Path);
      continue;
    }
    QAction *A = Q->addAction(ToQ(I.Text));
    A->setData(QVariant::fromValue<qulonglong>(I.Id));
    A->setEnabled(!Disabled);
    if (I.Flags & MF_CHECKED) {
      A->setCheckable(true);
      A->setChecked(true);
    }
  }
  Path.pop_back();
}

} // namespace
} // namespace backend

using namespace backend;

HMENU CreatePopupMenu() {
  uintptr_t H = NextMenu++;
  Menus()[H] = std::make_unique<TMenuRec>();
  return reinterpret_cast<HMENU>(H);
}

BOOL DestroyMenu(HMENU Menu) {
  auto It = Menus().find(reinterpret_cast<uintptr_t>(Menu));
  if (It == Menus().end()) return FALSE;
  // The record leaves the map before its submenus are destroyed, which ends the recursion for
  // menus that hold each other: with A in B in A, the second call for A finds no entry and returns
  // FALSE.
  std::unique_ptr<TMenuRec> Rec = std::move(It->second);
  Menus().erase(It);
  for (const TMenuItemRec &I : Rec->Items)
    if (I.Flags & MF_POPUP) DestroyMenu(reinterpret_cast<HMENU>(I.Id));
  return TRUE;
}

BOOL IsMenu(HMENU Menu) {
  return FindMenu(Menu) != nullptr;
}

BOOL AppendMenu(HMENU Menu, UINT Flags, uintptr_t NewItem, const char *Text) {
  TMenuRec *M = FindMenu(Menu);
  if (!M) return FALSE;
  // A submenu must exist and differ from the menu itself. Longer loops pass here and are cut in
  // Fill and DestroyMenu.
  if ((Flags & MF_POPUP) &&
      (!FindMenu(reinterpret_cast<HMENU>(NewItem)) || reinterpret_cast<HMENU>(NewItem) == Menu))
    return FALSE;
  M->Items.push_back({Flags, NewItem, Text ? Text : ""});
  return TRUE;
}

int GetMenuItemCount(HMENU Menu) {
  TMenuRec *M = FindMenu(Menu);
  return M ? static_cast<int>(M->Items.size()) : -1;
}

BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const TRect *) {
  TMenuRec *M = FindMenu(Menu);
  // One popup at a time: exec runs an event loop, from which this could be called again while
  // ShownMenu still points at the outer menu.
  if (!M || State().ShownMenu) return FALSE;
  EnsureApplication();
  QMenu Q;
  std::vector<const TMenuRec *> Path;
  Fill(&Q, M, Path);
  ApplyClassicLook(&Q);
  State().ShownMenu = &Q;
  State().ShownMenuOwner = Owner;
  QAction *Chosen = Q.exec(QPoint(X, Y));
  State().ShownMenu = nullptr;
  State().ShownMenuOwner = nullptr;
  // A dismissed menu gives 0, and so does an item whose id is 0.
  uintptr_t Id = Chosen ? static_cast<uintptr_t>(Chosen->data().toULongLong()) : 0;
  if (Flags & TPM_RETURNCMD) return static_cast<BOOL>(Id);
  // The owner is looked up after exec because it may have been destroyed while the menu's event
  // loop ran.
  if (Id && !(Flags & TPM_NONOTIFY) && FindWnd(Owner))
    PostMessage(Owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(Id), 0), 0);
  return Id != 0;
}

BOOL GetGUIThreadInfo(DWORD, GUITHREADINFO *Info) {
  if (!Info || Info->cbSize != sizeof(GUITHREADINFO)) return FALSE;
  *Info = GUITHREADINFO{};
  auto HandleOf = [](const TWnd *W) { return W ? W->Handle : nullptr; };
  Info->hwndActive = HandleOf(ActiveWnd());
  Info->hwndFocus = HandleOf(FocusWnd());
  Info->hwndCapture = HandleOf(CaptureWnd());
  if (State().ShownMenu && State().ShownMenu->isVisible()) {
    Info->flags |= GUI_INMENUMODE | GUI_POPUPMENUMODE;
    Info->hwndMenuOwner = FindWnd(State().ShownMenuOwner) ? State().ShownMenuOwner : nullptr;
  }
  return TRUE;
}

BOOL EndMenu() {
  if (!State().ShownMenu) return FALSE;
  // Closing makes the exec in TrackPopupMenu return no action, so that call ends with 0; it clears
  // ShownMenu itself.
  State().ShownMenu->close();
  return TRUE;
}

} // namespace kiv
