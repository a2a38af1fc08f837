// Vectors as a .NET caller builds them: a shape element by element, a point, and a null operand.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
  [DllImport(Lib)] public static extern ulong CSharp_Tamrel_VectorXu64_At(IntPtr self, uint index);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_VectorXu64_Size(IntPtr self);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_VectorXu64_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_Vector3d__SWIG_0();
  [DllImport(Lib)] public static extern void CSharp_Tamrel_Vector3d_SetAt(IntPtr self, uint index, double value);
  [DllImport(Lib)] public static extern double CSharp_Tamrel_Vector3d_At(IntPtr self, uint index);
  [DllImport(Lib)] public static extern double CSharp_Tamrel_Vector3d_Length(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Vector3d_InternalPlus(IntPtr a, IntPtr b);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Vector3d(IntPtr self);
}

static partial class Scenarios {
  [Scenario]
  static void Vectors() {
    ulong[] extents = { 640, 480, ulong.MaxValue };
    IntPtr shape = Native.CSharp_Tamrel_new_VectorXu64__SWIG_1(3);
    Check.True(shape != IntPtr.Zero, "shape made");
    for (uint i = 0; i < 3; i++) Native.CSharp_Tamrel_VectorXu64_SetAt(shape, i, extents[i]);
    Check.Equal(3u, Native.CSharp_Tamrel_VectorXu64_Size(shape), "shape size");
    for (uint i = 0; i < 3; i++)
      Check.Equal(extents[i], Native.CSharp_Tamrel_VectorXu64_At(shape, i), "shape element " + i);
    Check.Equal("[640, 480, 18446744073709551615]", Native.CSharp_Tamrel_VectorXu64_ToString(shape), "shape text");

    IntPtr point = Native.CSharp_Tamrel_new_Vector3d__SWIG_0();
    Native.CSharp_Tamrel_Vector3d_SetAt(point, 0, 3.0);
    Native.CSharp_Tamrel_Vector3d_SetAt(point, 2, -4.0);
    Check.Equal(-4.0, Native.CSharp_Tamrel_Vector3d_At(point, 2), "point element");
    Check.Equal(5.0, Native.CSharp_Tamrel_Vector3d_Length(point), "point length");
    Check.NoReport();

    Check.Equal(IntPtr.Zero, Native.CSharp_Tamrel_Vector3d_InternalPlus(point, IntPtr.Zero), "sum with null");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::Vector< double,3 > const & is null");

    Native.CSharp_Tamrel_delete_Vector3d(point);
    Native.CSharp_Tamrel_delete_VectorXu64(shape);
  }
}
