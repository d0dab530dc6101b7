/*
 * Looks up property names in kept objects and makes class information for component classes that
 * have no registered one. ClassFor keeps one entry per class name in a mutex-guarded table; a
 * TGenericComponent built with such an entry reports it from ClassType.
 */
#include <kiv/core/generic.h>

#include <map>
#include <mutex>

namespace kiv {

bool TKeptObject::Described(std::string_view Name) const {
  for (const std::string &P : Properties)
    if (SameText(P, Name)) return true;
  return false;
}

// A name equal to Prefix doesn't count: "Font." matches Font.Height, but "Font.Height" doesn't
// match itself.
bool TKeptObject::DescribedWithin(std::string_view Prefix) const {
  for (const std::string &P : Properties)
    if (P.size() > Prefix.size() && SameText(std::string_view(P).substr(0, Prefix.size()), Prefix))
      return true;
  return false;
}

TClass TGenericComponent::StaticClass() {
  static const TClassInfo Info("TGenericComponent", TComponent::StaticClass(), nullptr);
  return &Info;
}

TGenericComponent::TGenericComponent(TComponent *AOwner, TClass Class)
    : TComponent(AOwner), FClass(Class) {}

TClass TGenericComponent::ClassFor(std::string_view ClassName) {
  // Class information lives as long as the program: components hold it by pointer.
  static std::mutex Lock;
  static std::map<std::string, std::unique_ptr<TClassInfo>, std::less<>> Classes;
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Classes.find(ClassName);
  if (It == Classes.end()) {
    // The class information is built from the map's own key, which stays in place as entries are
    // added.
    It = Classes.emplace(std::string(ClassName), nullptr).first;
    It->second = std::make_unique<TClassInfo>(It->first, StaticClass(), nullptr);
  }
  return It->second.get();
}

} // namespace kiv
