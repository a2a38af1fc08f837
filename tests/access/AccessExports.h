// The storage, access and stream-director exports as a managed caller declares them, and the
// test's ways of handing library objects to them.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Caller.h"
#include "Handles.h"

extern "C" {
void* CSharp_Tamrel_DataStorage_GetSource(void*);
void* CSharp_Tamrel_DataStorage_OpenStreamAccess(void*, const char*, int32_t);
void* CSharp_Tamrel_DataStorage_OpenRandomAccess(void*, const char*, int32_t);
void CSharp_Tamrel_delete_DataStorage(void*);
void* CSharp_Tamrel_DataAccess_GetResourceId(void*);
void* CSharp_Tamrel_DataAccess_GetStorage(void*);
void CSharp_Tamrel_delete_DataAccess(void*);
void* CSharp_Tamrel_StreamAccess_GetCapabilities(void*);
uint32_t CSharp_Tamrel_StreamAccess_Support(void*, void*);
uint32_t CSharp_Tamrel_StreamAccess_GetGood(void*);
uint32_t CSharp_Tamrel_StreamAccess_GetEof(void*);
uint32_t CSharp_Tamrel_StreamAccess_GetFail(void*);
void* CSharp_Tamrel_StreamAccess_ToString(void*);
uint32_t CSharp_Tamrel_StreamAccess_Read(void*, uint32_t, void*);
uint8_t CSharp_Tamrel_StreamAccess_Peek(void*);
uint32_t CSharp_Tamrel_StreamAccess_Write(void*, uint32_t, const void*);
void CSharp_Tamrel_StreamAccess_Flush(void*);
uint32_t CSharp_Tamrel_StreamAccess_Tell(void*);
void CSharp_Tamrel_StreamAccess_Seek(void*, int64_t, int32_t);
long CSharp_Tamrel_StreamAccess_SharedCount(void*);
void* CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(void*);
void CSharp_Tamrel_delete_StreamAccess(void*);
void* CSharp_Tamrel_RandomAccess_GetCapabilities(void*);
uint32_t CSharp_Tamrel_RandomAccess_Support(void*, void*);
uint32_t CSharp_Tamrel_RandomAccess_GetSize(void*);
void* CSharp_Tamrel_RandomAccess_ToString(void*);
uint32_t CSharp_Tamrel_RandomAccess_Read(void*, uint32_t, uint32_t, void*);
uint32_t CSharp_Tamrel_RandomAccess_Write(void*, uint32_t, uint32_t, const void*);
void CSharp_Tamrel_RandomAccess_Resize(void*, uint32_t);
void* CSharp_Tamrel_RandomAccess_SWIGSmartPtrUpcast(void*);
void CSharp_Tamrel_delete_RandomAccess(void*);
void* CSharp_Tamrel_new_StreamAccessProvider();
void CSharp_Tamrel_delete_StreamAccessProvider(void*);
uint32_t CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(void*);
void* CSharp_Tamrel_StreamAccessProvider_ToStream(void*);
void* CSharp_Tamrel_new_RandomAccessProvider();
void CSharp_Tamrel_delete_RandomAccessProvider(void*);
uint32_t CSharp_Tamrel_RandomAccessProvider_IsRandomAccess(void*);
void* CSharp_Tamrel_RandomAccessProvider_ToRandom(void*);

// The director's.
void* CSharp_Tamrel_new_StreamAccess();
void CSharp_Tamrel_StreamAccess_director_connect(void*, void* (TEST_STDCALL*)(), const char* (TEST_STDCALL*)(),
                                                 void* (TEST_STDCALL*)(), uint32_t (TEST_STDCALL*)(),
                                                 uint32_t (TEST_STDCALL*)(), uint32_t (TEST_STDCALL*)(),
                                                 uint32_t (TEST_STDCALL*)(uint32_t, uint8_t*),
                                                 uint8_t (TEST_STDCALL*)(),
                                                 uint32_t (TEST_STDCALL*)(uint32_t, uint8_t*),
                                                 void (TEST_STDCALL*)(), uint32_t (TEST_STDCALL*)(),
                                                 void (TEST_STDCALL*)(int64_t, int32_t));
uint32_t CSharp_Tamrel_StreamAccess_GetGoodSwigExplicitStreamAccess(void*);
uint32_t CSharp_Tamrel_StreamAccess_ReadSwigExplicitStreamAccess(void*, uint32_t, void*);
uint8_t CSharp_Tamrel_StreamAccess_PeekSwigExplicitStreamAccess(void*);
uint32_t CSharp_Tamrel_StreamAccess_WriteSwigExplicitStreamAccess(void*, uint32_t, const void*);
void CSharp_Tamrel_StreamAccess_FlushSwigExplicitStreamAccess(void*);
uint32_t CSharp_Tamrel_StreamAccess_TellSwigExplicitStreamAccess(void*);
void CSharp_Tamrel_StreamAccess_SeekSwigExplicitStreamAccess(void*, int64_t, int32_t);

// Capability sets, to pass and read them.
void* CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(uint64_t);
uint64_t CSharp_Tamrel_StreamAccessCapabilitySet_Value(void*);
void CSharp_Tamrel_delete_StreamAccessCapabilitySet(void*);
void* CSharp_Tamrel_new_RandomAccessCapabilitySet__SWIG_1(uint64_t);
uint64_t CSharp_Tamrel_RandomAccessCapabilitySet_Value(void*);
void CSharp_Tamrel_delete_RandomAccessCapabilitySet(void*);
}

namespace access_test {

using handles::held;
using handles::hold;

}  // namespace access_test
