/*
 * Supplies the roots of two chains, class descriptors and message maps, which are both followed
 * from a class to its base until a null link.
 */
#include "platform/afx/Object.h"

#include "platform/afx/MessageMap.h"

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr};
const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", sizeof(CCmdTarget), RUNTIME_CLASS(CObject)};

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk begins at this class, so a class counts as derived from itself, and a null base
    // gives false. Descriptors are compared by address, not by name.
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass)
        if (cls == base)
            return true;
    return false;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

const CRuntimeClass* CCmdTarget::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CCmdTarget);
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // No entries and no base: a search that gets here has found no handler and ends.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}
