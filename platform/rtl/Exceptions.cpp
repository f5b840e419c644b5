/*
 * Implements the base exception, which holds its message twice, in Windows-1254 and in UTF-8, and
 * registers the classes derived from it. The UTF-8 copy is made whenever the message is set, so
 * what() has nothing left to convert.
 */
#include "platform/rtl/Exceptions.h"

IMPLEMENT_CLASS(Exception, TObject)

Exception::Exception(const AnsiString& Msg) : FMessage(Msg), FUtf8(Cp1254ToUtf8(Msg)) {}
// The TObject part starts fresh instead of being copied; both texts and the help context are
// carried over.
Exception::Exception(const Exception& Other)
    : TObject(), std::exception(Other), FMessage(Other.FMessage), FUtf8(Other.FUtf8),
      FHelpContext(Other.FHelpContext) {}
Exception::~Exception() = default;

// Both texts must change together, or Message() and what() would disagree.
void Exception::SetMessage(const AnsiString& Msg) {
  FMessage = Msg;
  FUtf8 = Cp1254ToUtf8(Msg);
}

// The pointer leads into this object's own string, so it is good only until SetMessage or
// destruction.
const char* Exception::what() const noexcept { return FUtf8.c_str(); }

void Abort() { throw EAbort("Operation aborted"); }

#define IMPLEMENT_EXCEPTION(Cls, ParentCls) IMPLEMENT_CLASS(Cls, ParentCls)
// Each pair repeats a DECLARE_EXCEPTION of the header. A new class, or one given another parent,
// has to be changed in both places.
IMPLEMENT_EXCEPTION(EAbort, Exception)
IMPLEMENT_EXCEPTION(EConvertError, Exception)
IMPLEMENT_EXCEPTION(EInvalidCast, Exception)
IMPLEMENT_EXCEPTION(EInvalidOperation, Exception)
IMPLEMENT_EXCEPTION(EInvalidPointer, Exception)
IMPLEMENT_EXCEPTION(EAbstractError, Exception)
IMPLEMENT_EXCEPTION(EAssertionFailed, Exception)
IMPLEMENT_EXCEPTION(EOutOfMemory, Exception)
IMPLEMENT_EXCEPTION(EOutOfResources, EOutOfMemory)
IMPLEMENT_EXCEPTION(EOSError, Exception)
IMPLEMENT_EXCEPTION(EExternal, Exception)
IMPLEMENT_EXCEPTION(EInOutError, Exception)
IMPLEMENT_EXCEPTION(EVariantError, Exception)
IMPLEMENT_EXCEPTION(EPropertyError, Exception)
IMPLEMENT_EXCEPTION(EPropertyConvertError, Exception)
IMPLEMENT_EXCEPTION(EIntError, Exception)
IMPLEMENT_EXCEPTION(EDivByZero, EIntError)
IMPLEMENT_EXCEPTION(ERangeError, EIntError)
IMPLEMENT_EXCEPTION(EIntOverflow, EIntError)
IMPLEMENT_EXCEPTION(EMathError, Exception)
IMPLEMENT_EXCEPTION(EInvalidOp, EMathError)
IMPLEMENT_EXCEPTION(EZeroDivide, EMathError)
IMPLEMENT_EXCEPTION(EOverflow, EMathError)
IMPLEMENT_EXCEPTION(EUnderflow, EMathError)
IMPLEMENT_EXCEPTION(EListError, Exception)
IMPLEMENT_EXCEPTION(EStringListError, Exception)
IMPLEMENT_EXCEPTION(EStreamError, Exception)
IMPLEMENT_EXCEPTION(EFileStreamError, EStreamError)
IMPLEMENT_EXCEPTION(EFCreateError, EFileStreamError)
IMPLEMENT_EXCEPTION(EFOpenError, EFileStreamError)
IMPLEMENT_EXCEPTION(EFilerError, EStreamError)
IMPLEMENT_EXCEPTION(EReadError, EFilerError)
IMPLEMENT_EXCEPTION(EWriteError, EFilerError)
IMPLEMENT_EXCEPTION(EClassNotFound, EFilerError)
IMPLEMENT_EXCEPTION(EMethodNotFound, EFilerError)
IMPLEMENT_EXCEPTION(EInvalidImage, EFilerError)
IMPLEMENT_EXCEPTION(EResNotFound, Exception)
IMPLEMENT_EXCEPTION(EComponentError, Exception)
IMPLEMENT_EXCEPTION(EIniFileException, Exception)
IMPLEMENT_EXCEPTION(ERegistryException, Exception)
IMPLEMENT_EXCEPTION(EThread, Exception)
