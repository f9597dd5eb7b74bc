#include "platform/system/busy_pointer.h"

namespace pointer {
namespace {

// A program without a screen has no pointer to change.
class NoPointer : public Backend {
public:
    void setBusy(bool) override {}
};

NoPointer gNoPointer;
Backend *gDefaultBackend = &gNoPointer;
Backend *gBackend = gDefaultBackend;

} // namespace

void SetBusy(bool busy) {
    gBackend->setBusy(busy);
}

void SetDefaultBackend(Backend *backend) {
    if (!backend)
        backend = &gNoPointer;
    if (gBackend == gDefaultBackend)
        gBackend = backend;
    gDefaultBackend = backend;
}

void InstallBackend(Backend *backend) {
    gBackend = backend ? backend : gDefaultBackend;
}

} // namespace pointer
