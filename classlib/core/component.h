// Components: named objects owned by another component, which destroys them with itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <kiv/core/export.h>
#include <kiv/core/persistent.h>

namespace kiv {

enum class KIV_CORE_API TComponentStateItem { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;
enum class KIV_CORE_API TOperation { opInsert, opRemove };

class KIV_CORE_API TComponent : public TPersistent {
  KIV_CLASS(TComponent, TPersistent)

  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;

  TComponent *Owner() const { return FOwner; }
  const std::string &Name() const { return FName; }
  // A name is an identifier of at most 63 characters (letters outside ASCII included), unique
  // among the owner's components without regard to letter case; an empty name is allowed.
  virtual void SetName(std::string_view NewName);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent *Components(int Index) const; // "List index out of bounds" outside the list
  int ComponentIndex() const;
  TComponent *FindComponent(std::string_view AName) const;

  void InsertComponent(TComponent *AComponent);
  void RemoveComponent(TComponent *AComponent);
  void DestroyComponents();

  TComponentState ComponentState() const { return FComponentState; }
  void SetComponentState(TComponentStateItem Item, bool On);

  // Asks to be told (Notification with opRemove) when AComponent goes away.
  void FreeNotification(TComponent *AComponent);
  void RemoveFreeNotification(TComponent *AComponent);

  // Form streaming: the component that encloses this one in a description (a control's parent),
  // and the components written inside this one.
  virtual bool HasParent() const { return false; }
  virtual TComponent *GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent *) {}
  virtual void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root);
  // Called once a description has been read completely.
  virtual void Loaded();

  static bool IsValidIdent(std::string_view Ident);

protected:
  virtual void Notification(TComponent *AComponent, TOperation Operation);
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
