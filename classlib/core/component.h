// Components: named objects owned by another component, which destroys them with itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <kiv/core/export.h>
#include <kiv/core/persistent.h>

namespace kiv {

//@{
// What a component is going through: a description being loaded or read into it, its
// destruction, or a designer's editing.
enum class KIV_CORE_API TComponentStateItem { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;
//@}
// What Notification tells of: a component that came or that goes.
enum class KIV_CORE_API TOperation { opInsert, opRemove };

// A named object owned by another component, which destroys it; what descriptions are made of.
class KIV_CORE_API TComponent : public TPersistent {
  KIV_CLASS(TComponent, TPersistent)

  // A component owned by AOwner (nil for none), without a name.
  explicit TComponent(TComponent *AOwner);
  // Tells those that asked (FreeNotification), then destroys the owned components, last made
  // first.
  ~TComponent() override;

  // The owner; nullptr for none.
  TComponent *Owner() const { return FOwner; }
  //@{
  // The component's name.
  const std::string &Name() const { return FName; }
  // A name is an identifier of at most 63 characters (letters outside ASCII included), unique
  // among the owner's components without regard to letter case; an empty name is allowed.
  virtual void SetName(std::string_view NewName);
  //@}

  //@{
  // The owned components, in the order they came.
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent *Components(int Index) const; // "List index out of bounds" outside the list
  //@}
  // This component's index among its owner's; -1 without an owner.
  int ComponentIndex() const;
  // The owned component of that name, without regard to letter case; nullptr for none or "".
  TComponent *FindComponent(std::string_view AName) const;

  // Takes AComponent from its owner, if any, as this one's; a name clash fails first.
  void InsertComponent(TComponent *AComponent);
  // Lets go of an owned component without destroying it.
  void RemoveComponent(TComponent *AComponent);
  // Destroys the owned components, last first.
  void DestroyComponents();

  //@{
  // The component's state.
  TComponentState ComponentState() const { return FComponentState; }
  void SetComponentState(TComponentStateItem Item, bool On);
  //@}

  // Asks to be told (Notification with opRemove) when AComponent goes away.
  void FreeNotification(TComponent *AComponent);
  // No longer asks.
  void RemoveFreeNotification(TComponent *AComponent);

  //@{
  // Form streaming: the component that encloses this one in a description (a control's parent),
  // and the components written inside this one.
  virtual bool HasParent() const { return false; }
  virtual TComponent *GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent *) {}
  //@}
  // Calls Proc for each component written inside this one: the root's components that no other
  // one encloses, or those of Root's components whose parent this one is.
  virtual void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root);
  // Called once a description has been read completely.
  virtual void Loaded();

  // Whether Ident is a valid component name: an identifier of 1 to 63 characters, letters
  // outside ASCII included.
  static bool IsValidIdent(std::string_view Ident);

protected:
  // Told when AComponent came to the owner or goes away; a component that refers to another
  // forgets it at opRemove.
  virtual void Notification(TComponent *AComponent, TOperation Operation);
  // Fails with "A component named %s already exists" when another owned component has NewName.
  virtual void ValidateRename(TComponent *AComponent, std::string_view CurName,
                              std::string_view NewName);

private:
  void Insert(TComponent *AComponent);
  void Remove(TComponent *AComponent);
  void RemoveNotification(TComponent *AComponent);

  // The owned components that have a name, by name without regard to letter case, so that
  // looking a name up costs the same however many components the owner has. An open table:
  // most components own none, and an owner of many takes no heap block per name.
  class TNameIndex {
  public:
    TComponent *Find(std::string_view Name) const;
    void Add(TComponent *C);    // by its Name, which is not empty
    void Remove(TComponent *C); // by the Name it was added under
  private:
    struct TSlot {
      size_t Hash = 0;
      TComponent *C = nullptr; // nullptr: free
    };
    static size_t Hash(std::string_view Name);
    void Grow();
    std::vector<TSlot> FSlots; // a power of two long, at most half full
    size_t FCount = 0;
  };

  TComponent *FOwner = nullptr;
  std::string FName;
  std::vector<TComponent *> FComponents;
  TNameIndex FNames;
  std::vector<TComponent *> FFreeNotifies;
  TComponentState FComponentState;
};

} // namespace kiv
