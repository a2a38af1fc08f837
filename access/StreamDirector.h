// A stream whose operations are functions of the managed caller: each virtual operation calls
// the function connected for it, converting to and from flat forms. Operations without a
// connected function fall back to the library's base body, or raise for those that have none.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <tamrel/Access.h>

#include "runtime/Runtime.h"

namespace Swig {

// Marks directors.
class Director {};

class DirectorException : public std::exception {
 public:
  explicit DirectorException(std::string message);
  ~DirectorException() override;
  const char* what() const noexcept override;

 protected:
  std::string swig_msg;
};

// A pure operation of a director was called without a connected function.
class DirectorPureVirtualException : public DirectorException {
 public:
  // "Attempt to invoke pure virtual method <method>".
  explicit DirectorPureVirtualException(const char* method);
  [[noreturn]] static void raise(const char* method);
};

}  // namespace Swig

class SwigDirector_StreamAccess : public tamrel::StreamAccess, public Swig::Director {
 public:
  using StorageCallback = void*(TW_STDCALL*)();
  using ResourceIdCallback = const char*(TW_STDCALL*)();
  using CapabilitiesCallback = void*(TW_STDCALL*)();
  using StateCallback = uint32_t(TW_STDCALL*)();
  using ReadCallback = uint32_t(TW_STDCALL*)(uint32_t size, uint8_t* buffer);
  using PeekCallback = uint8_t(TW_STDCALL*)();
  using WriteCallback = uint32_t(TW_STDCALL*)(uint32_t size, uint8_t* buffer);
  using FlushCallback = void(TW_STDCALL*)();
  using TellCallback = uint32_t(TW_STDCALL*)();
  using SeekCallback = void(TW_STDCALL*)(int64_t offset, int32_t origin);

  SwigDirector_StreamAccess();
  ~SwigDirector_StreamAccess() override;

  std::shared_ptr<tamrel::DataStorage> storage() const override;
  const std::string& resourceId() const override;
  tamrel::StreamAccessCapabilitySet capabilities() const override;
  bool good() const override;
  bool eof() const override;
  bool fail() const override;
  size_t read(size_t size, void* buffer) override;
  uint8_t peek() override;
  size_t write(size_t size, const void* buffer) override;
  void flush() override;
  size_t tell() override;
  void seek(int64_t offset, tamrel::SeekOrigin origin) override;
  void* buffer() override;
  const void* bufferReadOnly() const override;
  size_t bufferSize() override;

  // Replaces all twelve functions; a null one is not connected.
  void swig_connect_director(StorageCallback storage, ResourceIdCallback resourceId,
                             CapabilitiesCallback capabilities, StateCallback good, StateCallback eof,
                             StateCallback fail, ReadCallback read, PeekCallback peek, WriteCallback write,
                             FlushCallback flush, TellCallback tell, SeekCallback seek);

 private:
  void swig_init_callbacks();

  StorageCallback swig_callbackstorage;
  ResourceIdCallback swig_callbackresourceId;
  CapabilitiesCallback swig_callbackcapabilities;
  StateCallback swig_callbackgood;
  StateCallback swig_callbackeof;
  StateCallback swig_callbackfail;
  ReadCallback swig_callbackread;
  PeekCallback swig_callbackpeek;
  WriteCallback swig_callbackwrite;
  FlushCallback swig_callbackflush;
  TellCallback swig_callbacktell;
  SeekCallback swig_callbackseek;
  // After the twelve callbacks: the text of this stream's latest resourceId(), written only when
  // the caller's text differs.
  mutable std::string c_result_str;
};
