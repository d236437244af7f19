#pragma once
// The platform observer behind DeviceNotification: a run-time class, made once when the library
// is loaded, whose one instance reports mounts and unmounts.

#include "zq/fnd/ClassFactory.h"

namespace ZQ::FND {

class ZQDeviceNotificationListener {
public:
    static OBJC::Class theClass;
    static OBJC::id s_pNSListener;
};

} // namespace ZQ::FND
