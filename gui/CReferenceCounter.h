// Shared ownership for pictures and views: created with one reference; each
// user calls remember() and forget(); the last forget() deletes the object.
#pragma once

namespace gui {

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget() {
        if (--references == 0)
            delete this;
    }
    int getNbReference() const { return references; }

protected:
    virtual ~CReferenceCounter() = default;

private:
    int references = 1;
};

} // namespace gui
