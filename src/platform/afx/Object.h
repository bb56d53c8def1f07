// The framework's root classes: run-time class information and the command-target base.
#pragma once

#include <cstddef>

struct AFX_MSGMAP;

// Names a class and its base; no dynamic creation.
struct CRuntimeClass {
    const char* m_lpszClassName;
    std::size_t m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

class CCmdTarget : public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCCmdTarget;

protected:
    // The class's message map; every class with a map of its own overrides it.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();
};

#define RUNTIME_CLASS(className) (&className::class##className)

#define DECLARE_DYNAMIC(className)                                                                           \
public:                                                                                                       \
    static const CRuntimeClass class##className;                                                             \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(className, baseClassName)                                                          \
    const CRuntimeClass className::class##className = {#className, sizeof(className),                        \
                                                       RUNTIME_CLASS(baseClassName)};                        \
    const CRuntimeClass* className::GetRuntimeClass() const { return RUNTIME_CLASS(className); }
