// Places: folders opened once per command, each checked to be a real one.
#include "files/Places.h"

#include "files/Entries.h"

namespace files {

Place OpenPlace(const std::wstring& path) {
  Place place;
  place.error = OpenRealFolder(path, &place.folder);
  if (place.error) place.folder.Reset();
  return place;
}

Place OpenPlace(const Place& parent, const std::wstring& name) {
  Place place;
  if (parent.error) {
    place.error = parent.error;
    return place;
  }
  place.error = OpenRealSubfolder(parent.get(), name, &place.folder);
  return place;
}

}  // namespace files
