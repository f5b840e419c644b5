object cxFilterDialog: TcxFilterDialog
  ActiveControl = cbOperator1
  BorderStyle = bsDialog
  ClientWidth = 414
  ClientHeight = 175
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  object lblTitle: TLabel
    Left = 8
    Top = 8
    Width = 88
    Height = 13
  end
  object bvlLine: TBevel
    Left = 8
    Top = 34
    Width = 396
    Height = 4
    Shape = bsTopLine
  end
  object lblColumnCaption: TLabel
    Left = 8
    Top = 27
    Width = 3
    Height = 13
  end
  object lblEdit1PlaceHolder: TLabel
    Left = 208
    Top = 46
    Width = 193
    Height = 21
    AutoSize = False
    Visible = False
  end
  object lblEdit2PlaceHolder: TLabel
    Left = 208
    Top = 96
    Width = 193
    Height = 21
    AutoSize = False
    Visible = False
  end
  object lblSingle: TLabel
    Left = 8
    Top = 134
    Width = 3
    Height = 13
  end
  object lblSeries: TLabel
    Left = 8
    Top = 153
    Width = 3
    Height = 13
  end
  object cbOperator1: TcxComboBox
    Left = 8
    Top = 46
    Width = 193
    Height = 21
    TabOrder = 0
  end
  object rbAnd: TcxRadioButton
    Left = 56
    Top = 74
    Width = 60
    Height = 17
    Checked = True
    TabOrder = 1
  end
  object rbOr: TcxRadioButton
    Left = 120
    Top = 74
    Width = 65
    Height = 17
    TabOrder = 2
  end
  object cbOperator2: TcxComboBox
    Left = 8
    Top = 96
    Width = 193
    Height = 21
    TabOrder = 3
  end
  object btnOK: TcxButton
    Left = 248
    Top = 144
    Width = 75
    Height = 23
    Default = True
    ModalResult = 1
    TabOrder = 4
  end
  object btnCancel: TcxButton
    Left = 330
    Top = 144
    Width = 75
    Height = 23
    Cancel = True
    ModalResult = 2
    TabOrder = 5
  end
end
