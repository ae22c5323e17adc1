#pragma once

#include <pluginterfaces/base/funknown.h>

namespace tessarine::host
{
// The object's Interface, with a reference the caller releases; null when the object is null or
// does not implement it.
template <typename Interface>
Interface* queryFrom (Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}
} // namespace tessarine::host
