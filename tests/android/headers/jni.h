// Android's jni.h, as far as the native code's guards are concerned: the JDK's declarations, but
// no JNI_VERSION_1_8 (Android's stops at 1.6).
#pragma once
#include_next <jni.h>
#undef JNI_VERSION_1_8
