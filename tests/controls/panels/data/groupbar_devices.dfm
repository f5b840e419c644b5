object FrmAna: TForm
  Left = 30
  Top = 30
  BorderStyle = bsNone
  ClientHeight = 260
  ClientWidth = 220
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'DejaVu Sans'
  object RzPanel1: TRzPanel
    Left = 0
    Top = 0
    Width = 200
    Height = 260
    Align = alLeft
    BorderOuter = fsNone
    object RzGroupBar1: TRzGroupBar
      Left = 0
      Top = 0
      Width = 200
      Height = 260
      GroupBorderSize = 8
      Align = alClient
      Color = 16378073
      UseGradients = True
    end
  end
end
