// Encoding of values into streams and decoding from them, as a .NET caller does it.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern void CSharp_Tamrel_Serialization_EncodeVectorXd(IntPtr value, IntPtr stream);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Serialization_DecodeVectorXd(IntPtr stream);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Serialization_DecodeImageView(IntPtr stream);
}

static partial class Scenarios {
  // The vectors and the memory stream this scenario uses (declared here, apart from their families').
  static class SerializationOperands {
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXd__SWIG_1(uint count);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_VectorXd_SetAt(IntPtr self, uint index, double value);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_VectorXd_Size(IntPtr self);
    [DllImport(Native.Lib)] public static extern double CSharp_Tamrel_VectorXd_At(IntPtr self, uint index);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_VectorXd(IntPtr self);
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1();
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_StreamAccess_Seek(IntPtr self, long offset, int origin);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_StreamAccess(IntPtr self);
  }

  [Scenario]
  static void Serialization() {
    double[] values = { 1.5, -0.0, double.MaxValue, double.Epsilon, -3e-300 };
    IntPtr vector = SerializationOperands.CSharp_Tamrel_new_VectorXd__SWIG_1((uint)values.Length);
    for (int i = 0; i < values.Length; i++)
      SerializationOperands.CSharp_Tamrel_VectorXd_SetAt(vector, (uint)i, values[i]);
    IntPtr stream = SerializationOperands.CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1();
    Check.True(stream != IntPtr.Zero, "memory stream allocated");

    Native.CSharp_Tamrel_Serialization_EncodeVectorXd(vector, stream);
    Check.NoReport();
    SerializationOperands.CSharp_Tamrel_StreamAccess_Seek(stream, 0, 0);
    IntPtr decoded = Native.CSharp_Tamrel_Serialization_DecodeVectorXd(stream);
    Check.NoReport();
    Check.True(decoded != IntPtr.Zero, "decoded vector");
    Check.Equal((uint)values.Length, SerializationOperands.CSharp_Tamrel_VectorXd_Size(decoded), "decoded length");
    for (int i = 0; i < values.Length; i++)
      Check.Equal(BitConverter.DoubleToInt64Bits(values[i]),
                  BitConverter.DoubleToInt64Bits(SerializationOperands.CSharp_Tamrel_VectorXd_At(decoded, (uint)i)),
                  "element " + i + " bit for bit");

    // At the end of the stream there is no further value: the fixed text, and null.
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_Serialization_DecodeVectorXd(stream), "nothing left to decode");
    Check.Reported(Code.Application, "C++ tamrel::Error exception thrown");
    // A view decoder at that clean end gives null and reports nothing.
    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_Serialization_DecodeImageView(stream), "no image left to decode");
    Check.NoReport();
    // A null value is reported by its alias.
    Native.CSharp_Tamrel_Serialization_EncodeVectorXd(IntPtr.Zero, stream);
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::VectorXd const & is null");

    SerializationOperands.CSharp_Tamrel_delete_VectorXd(decoded);
    SerializationOperands.CSharp_Tamrel_delete_VectorXd(vector);
    SerializationOperands.CSharp_Tamrel_delete_StreamAccess(stream);
    Check.NoReport();
  }
}
