#pragma once
// PM_CLASS, the declaration that makes a class registrable (see ClassBuilder.hpp).

#include "platform/core/ClassInfo.hpp"

/// First in the body of a registered class: declares its class description.
#define PM_CLASS(Type)                                                                        \
public:                                                                                       \
    static const ::platform::core::ClassInfo& staticClass();                                  \
    const ::platform::core::ClassInfo& classInfo() const override { return staticClass(); } \
                                                                                              \
private:
