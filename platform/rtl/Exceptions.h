#pragma once
// The exception classes of the object model. Every failure above the platform is an Exception
// descendant carrying a message in Windows-1254; EAbort is the silent one.

#include <exception>

#include "platform/rtl/System.h"

class Exception : public TObject, public std::exception {
  DECLARE_CLASS(Exception, TObject)
public:
  explicit Exception(const AnsiString& Msg);
  Exception(const Exception& Other);
  ~Exception() override;

  const AnsiString& Message() const { return FMessage; }
  void SetMessage(const AnsiString& Msg);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

  // The message in UTF-8 (for terminals and test output).
  const char* what() const noexcept override;

private:
  AnsiString FMessage;
  std::string FUtf8;
  int FHelpContext = 0;
};

// Declares an exception class that adds nothing but its identity.
#define DECLARE_EXCEPTION(Cls, ParentCls)                                                          \
  class Cls : public ParentCls {                                                                   \
    DECLARE_CLASS(Cls, ParentCls)                                                                  \
  public:                                                                                          \
    using ParentCls::ParentCls;                                                                    \
  };

DECLARE_EXCEPTION(EAbort, Exception)
DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(EInvalidCast, Exception)
DECLARE_EXCEPTION(EInvalidOperation, Exception)
DECLARE_EXCEPTION(EInvalidPointer, Exception)
DECLARE_EXCEPTION(EAbstractError, Exception)
DECLARE_EXCEPTION(EAssertionFailed, Exception)
DECLARE_EXCEPTION(EOutOfMemory, Exception)
// A system resource (a window timer, a handle) is exhausted; the message names which.
DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory)
DECLARE_EXCEPTION(EOSError, Exception)
DECLARE_EXCEPTION(EExternal, Exception)
DECLARE_EXCEPTION(EInOutError, Exception)
DECLARE_EXCEPTION(EVariantError, Exception)
DECLARE_EXCEPTION(EPropertyError, Exception)
DECLARE_EXCEPTION(EPropertyConvertError, Exception)
// arithmetic
DECLARE_EXCEPTION(EIntError, Exception)
DECLARE_EXCEPTION(EDivByZero, EIntError)
DECLARE_EXCEPTION(ERangeError, EIntError)
DECLARE_EXCEPTION(EIntOverflow, EIntError)
DECLARE_EXCEPTION(EMathError, Exception)
DECLARE_EXCEPTION(EInvalidOp, EMathError)
DECLARE_EXCEPTION(EZeroDivide, EMathError)
DECLARE_EXCEPTION(EOverflow, EMathError)
DECLARE_EXCEPTION(EUnderflow, EMathError)
// lists and streams
DECLARE_EXCEPTION(EListError, Exception)
DECLARE_EXCEPTION(EStringListError, Exception)
DECLARE_EXCEPTION(EStreamError, Exception)
DECLARE_EXCEPTION(EFileStreamError, EStreamError)
DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
DECLARE_EXCEPTION(EFilerError, EStreamError)
DECLARE_EXCEPTION(EReadError, EFilerError)
DECLARE_EXCEPTION(EWriteError, EFilerError)
DECLARE_EXCEPTION(EClassNotFound, EFilerError)
DECLARE_EXCEPTION(EMethodNotFound, EFilerError)
DECLARE_EXCEPTION(EInvalidImage, EFilerError)
DECLARE_EXCEPTION(EResNotFound, Exception)
DECLARE_EXCEPTION(EComponentError, Exception)
DECLARE_EXCEPTION(EIniFileException, Exception)
DECLARE_EXCEPTION(ERegistryException, Exception)
DECLARE_EXCEPTION(EThread, Exception)

// Raises the silent exception: the operation stops and no message is shown.
[[noreturn]] void Abort();
