// Regions and matrices, as a .NET caller reaches them.
using System;
using System.Runtime.InteropServices;

static partial class Native {
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_RegionXu64__SWIG_3(IntPtr origin, IntPtr size);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_RegionXu64_GetDimensionCount(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_RegionXu64_GetOrigin(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_RegionXu64_GetSize(IntPtr self);
  [DllImport(Lib)] public static extern uint CSharp_Tamrel_RegionXu64_GetElementCount(IntPtr self);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_RegionXu64_Intersection(IntPtr self, IntPtr other);
  [DllImport(Lib)] public static extern string CSharp_Tamrel_RegionXu64_ToString(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_RegionXu64(IntPtr self);

  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_new_Matrix3d();
  [DllImport(Lib)] public static extern void CSharp_Tamrel_Matrix3d_InternalInit(IntPtr self, double[] values, uint count);
  [DllImport(Lib)] public static extern double CSharp_Tamrel_Matrix3d_At(IntPtr self, uint row, uint column);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Matrix3d_InternalMultiplies__SWIG_2(IntPtr matrix, IntPtr vector);
  [DllImport(Lib)] public static extern IntPtr CSharp_Tamrel_Matrix3d_Inverse(IntPtr self);
  [DllImport(Lib)] public static extern void CSharp_Tamrel_delete_Matrix3d(IntPtr self);
}

static partial class Scenarios {
  // The vectors this scenario makes (declared here, apart from the vector family's own).
  static class RegionOperands {
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
    [DllImport(Native.Lib)] public static extern uint CSharp_Tamrel_VectorXu64_Size(IntPtr self);
    [DllImport(Native.Lib)] public static extern ulong CSharp_Tamrel_VectorXu64_At(IntPtr self, uint index);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);
    [DllImport(Native.Lib)] public static extern IntPtr CSharp_Tamrel_new_Vector3d__SWIG_0();
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_Vector3d_SetAt(IntPtr self, uint index, double value);
    [DllImport(Native.Lib)] public static extern double CSharp_Tamrel_Vector3d_At(IntPtr self, uint index);
    [DllImport(Native.Lib)] public static extern void CSharp_Tamrel_delete_Vector3d(IntPtr self);

    public static IntPtr Make(params ulong[] values) {
      IntPtr v = CSharp_Tamrel_new_VectorXu64__SWIG_1((uint)values.Length);
      for (int i = 0; i < values.Length; i++) CSharp_Tamrel_VectorXu64_SetAt(v, (uint)i, values[i]);
      return v;
    }
    // Reads and frees a vector result.
    public static string Taken(IntPtr v) {
      var values = new ulong[CSharp_Tamrel_VectorXu64_Size(v)];
      for (int i = 0; i < values.Length; i++) values[i] = CSharp_Tamrel_VectorXu64_At(v, (uint)i);
      CSharp_Tamrel_delete_VectorXu64(v);
      return string.Join(",", values);
    }
  }

  [Scenario]
  static void Regions() {
    IntPtr origin = RegionOperands.Make(1, 2);
    IntPtr size = RegionOperands.Make(3, 4);
    IntPtr region = Native.CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, size);
    Check.True(region != IntPtr.Zero, "region made from an origin and a size");
    Check.Equal(2u, Native.CSharp_Tamrel_RegionXu64_GetDimensionCount(region), "dimension count");
    Check.Equal("1,2", RegionOperands.Taken(Native.CSharp_Tamrel_RegionXu64_GetOrigin(region)), "origin read back");
    Check.Equal("3,4", RegionOperands.Taken(Native.CSharp_Tamrel_RegionXu64_GetSize(region)), "size read back");
    Check.Equal(12u, Native.CSharp_Tamrel_RegionXu64_GetElementCount(region), "element count");
    Check.Equal("{origin: [1, 2], size: [3, 4]}", Native.CSharp_Tamrel_RegionXu64_ToString(region), "text");
    Check.NoReport();

    IntPtr line = Native.CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, IntPtr.Zero);
    Check.True(line == IntPtr.Zero, "no region without a size");
    Check.ReportedArgument(ArgCode.ArgumentNull, "tamrel::RegionX< uint64_t >::SizeType const & is null");
    IntPtr single = RegionOperands.Make(7);
    IntPtr other = Native.CSharp_Tamrel_new_RegionXu64__SWIG_3(single, single);
    Check.True(Native.CSharp_Tamrel_RegionXu64_Intersection(region, other) == IntPtr.Zero, "no common region");
    Check.ReportedArgument(ArgCode.Argument, "regions of 2 and 1 dimension");

    // The values cross in the transpose of the storage order: column by column.
    IntPtr matrix = Native.CSharp_Tamrel_new_Matrix3d();
    Native.CSharp_Tamrel_Matrix3d_InternalInit(matrix, new double[] { 1, 4, 7, 2, 5, 8, 3, 6, 9 }, 9);
    Check.Equal(2.0, Native.CSharp_Tamrel_Matrix3d_At(matrix, 0, 1), "row 0, column 1");
    IntPtr vector = RegionOperands.CSharp_Tamrel_new_Vector3d__SWIG_0();
    for (uint i = 0; i < 3; i++) RegionOperands.CSharp_Tamrel_Vector3d_SetAt(vector, i, i + 1);
    IntPtr product = Native.CSharp_Tamrel_Matrix3d_InternalMultiplies__SWIG_2(matrix, vector);
    Check.Equal("14,32,50", string.Format("{0},{1},{2}", RegionOperands.CSharp_Tamrel_Vector3d_At(product, 0),
        RegionOperands.CSharp_Tamrel_Vector3d_At(product, 1), RegionOperands.CSharp_Tamrel_Vector3d_At(product, 2)),
        "matrix times vector");
    Check.NoReport();
    Check.True(Native.CSharp_Tamrel_Matrix3d_Inverse(matrix) == IntPtr.Zero, "no inverse of a singular matrix");
    Check.Reported(Code.Application, "matrix is singular");

    RegionOperands.CSharp_Tamrel_delete_Vector3d(product);
    RegionOperands.CSharp_Tamrel_delete_Vector3d(vector);
    Native.CSharp_Tamrel_delete_Matrix3d(matrix);
    Native.CSharp_Tamrel_delete_RegionXu64(other);
    Native.CSharp_Tamrel_delete_RegionXu64(region);
    RegionOperands.CSharp_Tamrel_delete_VectorXu64(single);
    RegionOperands.CSharp_Tamrel_delete_VectorXu64(size);
    RegionOperands.CSharp_Tamrel_delete_VectorXu64(origin);
  }
}
