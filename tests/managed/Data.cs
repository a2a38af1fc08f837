// Data types, image types and capability sets, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_DataType__SWIG_4(int primitiveType, uint bitDepth, uint elementCount);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataType_GetBitDepth(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataType_GetElementCount(IntPtr self);
  [DllImport(Lib)] public static extern int CSharp_Tamrel_DataType_GetPrimitiveType(IntPtr self);
  [DllImport(Lib)] public static extern int CSharp_Tamrel_DataType_GetInterpretation(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataType_BitCount(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataType_ByteCount(IntPtr self);
  [DllImport(Lib)] public static extern ulong CSharp_Tamrel_DataType_GetId(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_DataType_ToString(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_DataType_InternalEqual(IntPtr first, IntPtr second);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_DataType(IntPtr self);

  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_ImageTypeId_VOLUME_get();
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ImageType__SWIG_3(IntPtr other);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageType_Remove__SWIG_0(IntPtr self, int dimension);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ImageType_DimensionCount(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ImageType_Has(IntPtr self, int dimension);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_ImageType_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ImageType(IntPtr self);

  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1(ulong mask);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(int flag);
  [DllImport(Lib)] public static extern ulong CSharp_Tamrel_ImageCapabilitySet_Value(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_ImageCapabilitySet_Has(IntPtr self, IntPtr flags);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageCapabilitySet_Add(IntPtr self, IntPtr flags);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_ImageCapabilitySet_Remove(IntPtr self, IntPtr flags);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_ImageCapabilitySet(IntPtr self);
}

static partial class Scenarios {
  [Scenario]
  static void Data() {
    // An unsigned 12-bit type of three components.
    IntPtr type = Native.CSharp_Tamrel_new_DataType__SWIG_4(1, 12, 3);
    Check.True(type != IntPtr.Zero, "data type made");
    Check.Equal(12u, Native.CSharp_Tamrel_DataType_GetBitDepth(type), "bit depth");
    Check.Equal(3u, Native.CSharp_Tamrel_DataType_GetElementCount(type), "element count");
    Check.Equal(1, Native.CSharp_Tamrel_DataType_GetPrimitiveType(type), "primitive type");
    Check.Equal(0, Native.CSharp_Tamrel_DataType_GetInterpretation(type), "interpretation");
    Check.Equal(36u, Native.CSharp_Tamrel_DataType_BitCount(type), "bit count");
    Check.Equal(5u, Native.CSharp_Tamrel_DataType_ByteCount(type), "byte count");
    Check.Equal(0x1030CUL, Native.CSharp_Tamrel_DataType_GetId(type), "identifier");
    Check.Equal("uint12x3", Native.CSharp_Tamrel_DataType_ToString(type), "text");
    Check.Equal(1u, Native.CSharp_Tamrel_DataType_InternalEqual(type, type), "equal to itself");
    Check.Equal(0u, Native.CSharp_Tamrel_DataType_InternalEqual(type, IntPtr.Zero), "null other type");
    Check.ReportedArgument(ArgCode.ArgumentNull, "Attempt to dereference null tamrel::DataType");
    Native.CSharp_Tamrel_delete_DataType(type);

    // A caller's own copy of a predefined image type.
    IntPtr volume = Native.CSharp_Tamrel_ImageTypeId_VOLUME_get();
    Check.Equal(volume, Native.CSharp_Tamrel_ImageTypeId_VOLUME_get(), "the constant's address is stable");
    IntPtr image = Native.CSharp_Tamrel_new_ImageType__SWIG_3(volume);
    Native.CSharp_Tamrel_ImageType_Remove__SWIG_0(image, 3);
    Check.Equal(2u, Native.CSharp_Tamrel_ImageType_DimensionCount(image), "slice removed from the copy");
    Check.Equal(0u, Native.CSharp_Tamrel_ImageType_Has(image, 3), "no slice");
    Check.Equal("[Column, Row, Slice]", Native.CSharp_Tamrel_ImageType_ToString(volume), "constant unchanged");
    Native.CSharp_Tamrel_delete_ImageType(image);

    // Image capabilities Read | Write, then RawBuffer added and Write removed.
    IntPtr set = Native.CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1(0x3);
    IntPtr raw = Native.CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(0x8);
    IntPtr write = Native.CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(0x2);
    Native.CSharp_Tamrel_ImageCapabilitySet_Add(set, raw);
    Native.CSharp_Tamrel_ImageCapabilitySet_Remove(set, write);
    Check.Equal(0x9UL, Native.CSharp_Tamrel_ImageCapabilitySet_Value(set), "combined mask");
    Check.Equal(1u, Native.CSharp_Tamrel_ImageCapabilitySet_Has(set, raw), "has RawBuffer");
    Check.Equal(0u, Native.CSharp_Tamrel_ImageCapabilitySet_Has(set, write), "has no Write");
    IntPtr all = Native.CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(-1);
    Check.Equal(ulong.MaxValue, Native.CSharp_Tamrel_ImageCapabilitySet_Value(all), "flag -1 sign-extended");
    Check.Equal(0u, Native.CSharp_Tamrel_ImageCapabilitySet_Has(set, IntPtr.Zero), "null flags");
    Check.ReportedArgument(ArgCode.ArgumentNull, "Attempt to dereference null tamrel::FlagSet< tamrel::ImageCapability >");
    foreach (IntPtr s in new[] { set, raw, write, all }) Native.CSharp_Tamrel_delete_ImageCapabilitySet(s);
  }
}
